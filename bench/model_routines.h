// The block-results benchmark's in-process toolkit for the generated exchanger and flash
// (bench/generated_models.h), and the bare walk of each: the toolkit calls BlockResults makes for
// them with the same arrays and loops, every value read the way BlockResults reads it (the threshold
// test, the typed values, the names, units and component IDs as text, the value texts), but no key
// composed and no host object touched.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/bench_host.h"
#include "bench/generated_models.h"
#include "outside/buffer.h"
#include "outside/toolkit.h"
#include "reader/text.h"

namespace corvane::bench {

// The blocks served; the benchmark points them at the workload it times.
inline const GeneratedExchanger* g_exchanger = nullptr;
inline const GeneratedEquilibrium* g_equilibrium = nullptr;

namespace models {

inline std::string Field(const char* text, tk_width width) {
  return std::string(TrimBlanks(std::string_view(text, static_cast<std::size_t>(width))));
}
inline void Put(char* field, tk_width width, const std::string& text) {
  std::memset(field, ' ', static_cast<std::size_t>(width));
  std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(width)));
}
inline char* At(char* records, tk_width width, int i) { return records + static_cast<std::size_t>(i) * width; }

inline bool IsExchanger(const char* block, tk_width width) {
  return g_exchanger && Field(block, width) == g_exchanger->id;
}
inline const GeneratedCurve* CurveOf(const char* block, tk_width bw, const char* id, tk_width iw) {
  if (!IsExchanger(block, bw)) return nullptr;
  auto found = g_exchanger->curve_index.find(Field(id, iw));
  return found == g_exchanger->curve_index.end() ? nullptr : &g_exchanger->curves[found->second];
}

// ---- Curves ----

inline void TKNHCR(char* block, tk_width bw, tk_int* count) {
  *count = IsExchanger(block, bw) ? static_cast<tk_int>(g_exchanger->curves.size()) : 0;
}
inline void TKLHCR(char* block, tk_width bw, tk_int* count, char* ids, tk_width iw, char* properties, tk_width pw,
                   tk_int* tags, tk_int* status) {
  const int n = IsExchanger(block, bw) ? static_cast<int>(g_exchanger->curves.size()) : 0;
  for (int i = 0; i < std::min(*count, n); ++i) {
    const GeneratedCurve& c = g_exchanger->curves[static_cast<std::size_t>(i)];
    Put(At(ids, iw, i), iw, c.id);
    Put(At(properties, pw, i), pw, c.property);
    tags[i] = c.tag;
  }
  *count = n;
  *status = 0;
}
inline void TKSHCR(char* block, tk_width bw, char* id, tk_width iw, char*, tk_width, tk_int*, tk_int* points,
                   tk_int* properties) {
  const GeneratedCurve* c = CurveOf(block, bw, id, iw);
  *points = c ? static_cast<tk_int>(c->flags.size()) : 0;
  *properties = c ? static_cast<tk_int>(c->properties.size()) : 0;
}
inline void TKHCUR(char* block, tk_width bw, char* id, tk_width iw, char*, tk_width, tk_int*, tk_int* count,
                   tk_int* flags, double* temperatures, double* pressures, double* fractions, double* duties,
                   tk_int* status) {
  const GeneratedCurve* c = CurveOf(block, bw, id, iw);
  if (!c) {
    *count = 0;
    *status = 16;
    return;
  }
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(*count, 0)), c->flags.size());
  std::copy_n(c->flags.begin(), n, flags);
  std::copy_n(c->temperatures.begin(), n, temperatures);
  std::copy_n(c->pressures.begin(), n, pressures);
  std::copy_n(c->vapour_fractions.begin(), n, fractions);
  std::copy_n(c->duties.begin(), n, duties);
  *count = static_cast<tk_int>(c->flags.size());
  *status = 0;
}
inline void TKNHCP(char* block, tk_width bw, char* id, tk_width iw, char*, tk_width, tk_int*, tk_int* count,
                   tk_int* index, char* property, tk_width pw, char* substream, tk_width sw, char* phase,
                   tk_width hw, char* component, tk_width cw, char* q1, tk_width q1w, char* q2, tk_width q2w,
                   double* values, char* text, tk_width tw, char* units, tk_width uw, tk_int* status) {
  const GeneratedCurve* c = CurveOf(block, bw, id, iw);
  if (!c || *index < 1 || *index > static_cast<tk_int>(c->properties.size())) {
    *count = 0;
    *status = 16;
    return;
  }
  const GeneratedCurveProperty& p = c->properties[static_cast<std::size_t>(*index - 1)];
  Put(property, pw, p.property);
  Put(substream, sw, p.substream);
  Put(phase, hw, p.phase);
  Put(component, cw, p.component);
  Put(q1, q1w, p.qualifier1);
  Put(q2, q2w, p.qualifier2);
  Put(text, tw, "");
  Put(units, uw, "");
  std::copy_n(p.values.begin(), std::min<std::size_t>(static_cast<std::size_t>(std::max(*count, 0)), p.values.size()),
              values);
  *count = static_cast<tk_int>(p.values.size());
  *status = 0;
}

// ---- Exchanger lists ----

inline void TKNHXD(char* block, tk_width bw, tk_int* details, tk_int* hydraulics) {
  const bool known = IsExchanger(block, bw);
  *details = known ? static_cast<tk_int>(g_exchanger->details.size()) : 0;
  *hydraulics = known ? static_cast<tk_int>(g_exchanger->hydraulics.size()) : 0;
}
inline void TKNHXT(char* block, tk_width bw, tk_int* details, tk_int* hydraulics, tk_int* shell, tk_int* tube,
                   tk_int* baffles, tk_int* nozzles) {
  *details = *hydraulics = *shell = *tube = *baffles = *nozzles = 0;
  if (!IsExchanger(block, bw)) return;
  const GeneratedExchanger& g = *g_exchanger;
  *details = static_cast<tk_int>(g.details.size());
  *hydraulics = static_cast<tk_int>(g.hydraulics.size());
  *shell = static_cast<tk_int>(g.shell.size());
  *tube = static_cast<tk_int>(g.tube.size());
  *baffles = static_cast<tk_int>(g.baffles.size());
  *nozzles = static_cast<tk_int>(g.nozzles.size());
}
inline void ServeReals(const std::vector<GeneratedEntry>& list, tk_int* count, char* names, tk_width nw,
                       double* values, char* texts, tk_width tw, char* units, tk_width uw, tk_int* status) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < std::min(*count, n); ++i) {
    const GeneratedEntry& e = list[static_cast<std::size_t>(i)];
    Put(At(names, nw, i), nw, e.name);
    values[i] = e.real;
    Put(At(texts, tw, i), tw, "");
    Put(At(units, uw, i), uw, e.units);
  }
  *count = n;
  *status = 0;
}
inline void ServeTyped(const std::vector<GeneratedEntry>& list, tk_int* count, char* names, tk_width nw,
                       tk_int* types, tk_int* integers, char* text_values, tk_width vw, double* reals, char* texts,
                       tk_width tw, char* units, tk_width uw, tk_int* status) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < std::min(*count, n); ++i) {
    const GeneratedEntry& e = list[static_cast<std::size_t>(i)];
    Put(At(names, nw, i), nw, e.name);
    types[i] = e.type;
    integers[i] = e.integer;
    if (text_values) Put(At(text_values, vw, i), vw, e.text);  // a list without a text slot has none
    reals[i] = e.real;
    Put(At(texts, tw, i), tw, "");
    Put(At(units, uw, i), uw, e.units);
  }
  *count = n;
  *status = 0;
}
#define CORVANE_BENCH_REALS(routine, list)                                                                        \
  inline void routine(char*, tk_width, tk_int* count, char* names, tk_width nw, double* values, char* texts,       \
                      tk_width tw, char* units, tk_width uw, tk_int* status) {                                    \
    ServeReals(g_exchanger->list, count, names, nw, values, texts, tw, units, uw, status);                         \
  }
CORVANE_BENCH_REALS(TKHXD1, details)
CORVANE_BENCH_REALS(TKHXD2, hydraulics)
CORVANE_BENCH_REALS(TKHXNO, nozzles)
#undef CORVANE_BENCH_REALS
#define CORVANE_BENCH_TYPED(routine, list)                                                                        \
  inline void routine(char*, tk_width, tk_int* count, char* names, tk_width nw, tk_int* types, tk_int* integers,   \
                      char* text_values, tk_width vw, double* reals, char* texts, tk_width tw, char* units,        \
                      tk_width uw, tk_int* status) {                                                              \
    ServeTyped(g_exchanger->list, count, names, nw, types, integers, text_values, vw, reals, texts, tw, units, uw, \
               status);                                                                                           \
  }
CORVANE_BENCH_TYPED(TKHXSH, shell)
CORVANE_BENCH_TYPED(TKHXTU, tube)
CORVANE_BENCH_TYPED(TKHXBA, baffles)
#undef CORVANE_BENCH_TYPED

// ---- Equilibrium ----

// The run's component count the reader sizes its equilibrium arrays by.
inline void TKCOMP(tk_int* count, tk_int* extra) {
  *count = g_equilibrium ? g_equilibrium->run_components : 0;
  *extra = 0;
}
inline void TKVLE(char* block, tk_width bw, tk_int* flag, tk_int* count, char* ids, tk_width iw, double* f, double* x,
                  double* y, double* rk, double* x2, double* rk2) {
  *flag = 0;
  *count = 0;
  if (!g_equilibrium || Field(block, bw) != g_equilibrium->id) return;
  const GeneratedEquilibrium& g = *g_equilibrium;
  CopyRecords(ids, g.components, static_cast<std::size_t>(iw), g.positions);
  double* out[] = {f, x, y, rk, x2, rk2};
  for (std::size_t q = 0; q < 6; ++q) std::copy(g.values[q].begin(), g.values[q].end(), out[q]);
  *flag = 1;
  *count = g.positions;
}

}  // namespace models

// Adds the model routines to `table`.
inline void AddModelRoutines(outside::ToolkitTable& table) {
  table.TKNHCR = &models::TKNHCR;
  table.TKLHCR = &models::TKLHCR;
  table.TKSHCR = &models::TKSHCR;
  table.TKHCUR = &models::TKHCUR;
  table.TKNHCP = &models::TKNHCP;
  table.TKNHXD = &models::TKNHXD;
  table.TKHXD1 = &models::TKHXD1;
  table.TKHXD2 = &models::TKHXD2;
  table.TKNHXT = &models::TKNHXT;
  table.TKHXSH = &models::TKHXSH;
  table.TKHXTU = &models::TKHXTU;
  table.TKHXBA = &models::TKHXBA;
  table.TKHXNO = &models::TKHXNO;
  table.TKCOMP = &models::TKCOMP;
  table.TKVLE = &models::TKVLE;
}

// ---- The bare walks ----

// The curves of a block: every point and curve property value read, no key composed.
inline void WalkCurves(Record<256>& id, WalkResult& result) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  LONG curves = 0, status = 0;
  toolkit.TKNHCR(id.data(), 256, &curves);
  if (curves < 1) return;
  const ListSize list(curves, "TKLHCR curve");
  RecordArray<8> ids = BlankRecords<8>(list.entries());
  RecordArray<16> properties = BlankRecords<16>(list.entries());
  Array1<LONG> tags(list.entries(), 0);
  LONG count = curves;
  toolkit.TKLHCR(id.data(), 256, &count, FirstByte(ids), 8, FirstByte(properties), 16, FirstElement(tags), &status);
  for (int i = 1; i <= list.Rows(count); ++i) {
    auto curve_id = Record<8>::FromText(NameFromBytes(ids(i).view()));
    const std::string type = NameFromBytes(properties(i).view());
    auto property = Record<16>::FromText(type);
    LONG tag = tags(i), points = 0, property_count = 0;
    toolkit.TKSHCR(id.data(), 256, curve_id.data(), 8, property.data(), 16, &tag, &points, &property_count);
    const ListSize point_list(points, "TKHCUR point");
    Array1<LONG> flags(point_list.entries(), 0);
    Array1<DOUBLE> t(point_list.entries(), 0.0), p(point_list.entries(), 0.0), v(point_list.entries(), 0.0),
        q(point_list.entries(), 0.0);
    LONG n = points;
    toolkit.TKHCUR(id.data(), 256, curve_id.data(), 8, property.data(), 16, &tag, &n, FirstElement(flags),
                   FirstElement(t), FirstElement(p), FirstElement(v), FirstElement(q), &status);
    result.text_bytes += type.size();
    for (int j = 1; j <= point_list.Rows(n); ++j) {
      if (flags(j) == 1) continue;
      for (const Array1<DOUBLE>* values : {&t, &p, &v, &q}) {
        ++result.present;
        result.text_bytes += ValueText((*values)(j)).size();
      }
    }
    const ListSize value_list(points, "TKNHCP value", 10);
    Array1<DOUBLE> values(value_list.entries(), 0.0);
    Record<12> name = Record<12>::Blank(), text = Record<12>::Blank();
    Record<16> unit = Record<16>::Blank();
    Record<8> substream = Record<8>::Blank(), phase = Record<8>::Blank(), component = Record<8>::Blank();
    Record<4> q1 = Record<4>::Blank(), q2 = Record<4>::Blank();
    for (LONG d = 1; d <= property_count; ++d) {
      LONG given = points, index = d;
      toolkit.TKNHCP(id.data(), 256, curve_id.data(), 8, property.data(), 16, &tag, &given, &index, name.data(), 12,
                     substream.data(), 8, phase.data(), 8, component.data(), 8, q1.data(), 4, q2.data(), 4,
                     FirstElement(values), text.data(), 12, unit.data(), 16, &status);
      result.text_bytes += NameFromBytes(name.view()).size() + NameFromBytes(phase.view()).size() +
                           NameFromBytes(component.view()).size() + NameFromBytes(q1.view()).size() +
                           NameFromBytes(q2.view()).size();
      for (int j = 1; j <= value_list.Rows(given); ++j) {
        if (values(j) >= kMissingReal) continue;
        ++result.present;
        result.text_bytes += ValueText(values(j)).size();
      }
    }
  }
}

// The six lists of an exchanger: every value read as BlockResults reads it, no key composed.
inline void WalkExchanger(Record<256>& id, WalkResult& result) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  LONG counts[8] = {};
  toolkit.TKNHXD(id.data(), 256, &counts[0], &counts[1]);
  toolkit.TKNHXT(id.data(), 256, &counts[2], &counts[3], &counts[4], &counts[5], &counts[6], &counts[7]);
  auto reals = [&](auto&& routine, LONG announced, int spare) {
    const ListSize size(announced, "real entry", spare);
    RecordArray<12> names = BlankRecords<12>(size.entries()), texts = BlankRecords<12>(size.entries());
    RecordArray<16> units = BlankRecords<16>(size.entries());
    Array1<DOUBLE> values(size.entries(), 0.0);
    LONG n = announced, status = 0;
    routine(id.data(), 256, &n, FirstByte(names), 12, FirstElement(values), FirstByte(texts), 12, FirstByte(units),
            16, &status);
    for (int i = 1; i <= size.Rows(n); ++i) {
      if (values(i) >= kMissingReal) continue;
      ++result.present;
      result.text_bytes += ValueText(values(i)).size() + NameFromBytes(names(i).view()).size() +
                           NameFromBytes(units(i).view()).size();
    }
  };
  auto typed = [&](auto&& routine, LONG announced) {
    const ListSize size(announced, "typed entry", 10);
    RecordArray<12> names = BlankRecords<12>(size.entries()), text_values = BlankRecords<12>(size.entries()),
                    texts = BlankRecords<12>(size.entries());
    RecordArray<16> units = BlankRecords<16>(size.entries());
    Array1<LONG> types(size.entries(), 0), integers(size.entries(), 0);
    Array1<DOUBLE> values(size.entries(), 0.0);
    LONG n = announced, status = 0;
    routine(id.data(), 256, &n, FirstByte(names), 12, FirstElement(types), FirstElement(integers),
            FirstByte(text_values), 12, FirstElement(values), FirstByte(texts), 12, FirstByte(units), 16, &status);
    std::string value;
    for (int i = 1; i <= size.Rows(n); ++i) {
      FormatTypedValue(types(i), integers(i), values(i), NameFromBytes(text_values(i).view()), value, kMissingReal);
      if (value.empty()) continue;
      ++result.present;
      result.text_bytes += value.size() + NameFromBytes(names(i).view()).size() + NameFromBytes(units(i).view()).size();
    }
  };
  reals([&](auto... a) { toolkit.TKHXD1(a...); }, counts[0], 0);
  reals([&](auto... a) { toolkit.TKHXD2(a...); }, counts[1], 0);
  typed([&](auto... a) { toolkit.TKHXSH(a...); }, counts[4]);
  typed([&](auto... a) { toolkit.TKHXTU(a...); }, counts[5]);
  typed([&](auto... a) { toolkit.TKHXBA(a...); }, counts[6]);
  reals([&](auto... a) { toolkit.TKHXNO(a...); }, counts[7], 10);
}

// The equilibrium positions of a flash in arrays of the run's components and five more.
inline void WalkEquilibrium(Record<256>& id, LONG run_components, WalkResult& result) {
  const ListSize size(run_components, "TKVLE component", 5);
  RecordArray<8> ids = BlankRecords<8>(size.entries());
  Array1<DOUBLE> values[6];
  for (Array1<DOUBLE>& v : values) v.Resize(size.entries(), kMissingReal);
  LONG flag = 0, filled = 0;
  outside::Toolkit().TKVLE(id.data(), 256, &flag, &filled, FirstByte(ids), 8, FirstElement(values[0]),
                           FirstElement(values[1]), FirstElement(values[2]), FirstElement(values[3]),
                           FirstElement(values[4]), FirstElement(values[5]));
  for (long long i = 1; i <= std::min<long long>(filled, size.entries()); ++i) {
    const std::string component = NameFromBytes(ids(i).view());
    result.text_bytes += component.size();
    for (const Array1<DOUBLE>& v : values) {
      if (v(i) >= kMissingReal) continue;
      ++result.present;
      result.text_bytes += ValueText(v(i)).size();
    }
  }
}

}  // namespace corvane::bench
