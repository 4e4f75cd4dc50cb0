// The block-results benchmark's in-process toolkit for the sections, strippers and pumparounds of
// the generated crude column (bench/generated_petrofrac.h), and the bare walk of them: the toolkit
// calls BlockResults makes for them with the same arrays and loops, every value read the way
// BlockResults reads it (the typed values, the threshold test, the names and units as text, the
// value texts), but no key composed and no host object touched. For any other block the routines
// are the real toolkit's with no run read, which answer no items.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/bench_host.h"
#include "bench/generated_petrofrac.h"
#include "bench/model_routines.h"
#include "outside/buffer.h"
#include "outside/toolkit.h"
#include "reader/text.h"

namespace corvane::bench {

// The crude column served; the benchmark points it at the workload it times.
inline const GeneratedPetrofrac* g_petrofrac = nullptr;

namespace petrofrac {

using models::At;
using models::Field;
using models::Put;
using models::ServeTyped;

// Column `column` of the crude column when `block` names it, else null.
inline const GeneratedSubColumn* ColumnOf(const char* block, tk_width bw, const tk_int* column) {
  if (!g_petrofrac || Field(block, bw) != g_petrofrac->id) return nullptr;
  if (*column < 1 || *column > static_cast<tk_int>(g_petrofrac->columns.size())) return nullptr;
  return &g_petrofrac->columns[static_cast<std::size_t>(*column - 1)];
}
inline const GeneratedSection* SectionOf(const char* block, tk_width bw, const tk_int* column, const char* type,
                                         tk_width tw, const tk_int* number) {
  const GeneratedSubColumn* c = ColumnOf(block, bw, column);
  if (!c) return nullptr;
  auto found = c->section_index.find(SectionIndexKey(Field(type, tw), *number));
  return found == c->section_index.end() ? nullptr : &c->sections[found->second];
}

// ---- Sections ----

inline void TKNSEC(char* block, tk_width bw, tk_int* column, tk_int* count, tk_int* status) {
  const GeneratedSubColumn* c = ColumnOf(block, bw, column);
  if (!c) return ::TKNSEC(block, bw, column, count, status);
  *count = static_cast<tk_int>(c->sections.size());
  *status = 0;
}
inline void TKLSEC(char* block, tk_width bw, tk_int* column, tk_int* count, char* types, tk_width tw,
                   tk_int* numbers, tk_int* status) {
  const GeneratedSubColumn* c = ColumnOf(block, bw, column);
  if (!c) return ::TKLSEC(block, bw, column, count, types, tw, numbers, status);
  const int n = static_cast<int>(c->sections.size());
  for (int i = 0; i < std::min(*count, n); ++i) {
    Put(At(types, tw, i), tw, c->sections[static_cast<std::size_t>(i)].type);
    numbers[i] = c->sections[static_cast<std::size_t>(i)].number;
  }
  *count = n;
  *status = 0;
}
inline void TKSSEC(char* block, tk_width bw, tk_int* column, char* type, tk_width tw, tk_int* number, tk_int* points,
                   tk_int* variables, tk_int* results, tk_int* status) {
  const GeneratedSection* s = SectionOf(block, bw, column, type, tw, number);
  *points = s ? static_cast<tk_int>(s->stages.size()) : 0;
  *variables = s ? static_cast<tk_int>(s->profiles.size()) : 0;
  *results = s ? static_cast<tk_int>(s->results.size()) : 0;
  *status = s ? 0 : 16;
}
inline void TKSCRS(char* block, tk_width bw, tk_int* column, char* type, tk_width tw, tk_int* number, tk_int* count,
                   char* names, tk_width nw, tk_int* types, tk_int* integers, char* text_values, tk_width vw,
                   double* reals, char* texts, tk_width xw, char* units, tk_width uw, tk_int* status) {
  const GeneratedSection* s = SectionOf(block, bw, column, type, tw, number);
  if (!s) {
    *count = 0;
    *status = 16;
    return;
  }
  ServeTyped(s->results, count, names, nw, types, integers, text_values, vw, reals, texts, xw, units, uw, status);
}
inline void TKPSEC(char* block, tk_width bw, tk_int* column, char* type, tk_width tw, tk_int* number, tk_int* count,
                   char* names, tk_width nw, char* flags, tk_width fw, tk_int* status) {
  const GeneratedSection* s = SectionOf(block, bw, column, type, tw, number);
  if (!s) {
    *count = 0;
    *status = 16;
    return;
  }
  const int n = static_cast<int>(s->profiles.size());
  for (int i = 0; i < std::min(*count, n); ++i) {
    Put(At(names, nw, i), nw, s->profiles[static_cast<std::size_t>(i)].name);
    Put(At(flags, fw, i), fw, s->profiles[static_cast<std::size_t>(i)].flag);
  }
  *count = n;
  *status = 0;
}
inline void TKSCPR(char* block, tk_width bw, tk_int* column, char* type, tk_width tw, tk_int* number, tk_int* count,
                   tk_int* stages, char* name, tk_width nw, char* flag, tk_width fw, double* values, char* basis,
                   tk_width basw, char* units, tk_width uw, tk_int* status) {
  const GeneratedSection* s = SectionOf(block, bw, column, type, tw, number);
  auto found = s ? s->profile_index.find(SectionProfileIndexKey(Field(name, nw), Field(flag, fw)))
                 : decltype(s->profile_index.end()){};
  if (!s || found == s->profile_index.end()) {
    *status = 16;
    return;
  }
  const GeneratedSectionProfile& p = s->profiles[found->second];
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(*count, 0)), p.values.size());
  std::copy_n(s->stages.begin(), n, stages);
  std::copy_n(p.values.begin(), n, values);
  Put(basis, basw, "");
  Put(units, uw, p.units);
  *count = static_cast<tk_int>(p.values.size());
  *status = 0;
}

// ---- Strippers and pumparounds ----

// The column of the last TKNPET, for TKPTPP.
inline const GeneratedSubColumn* g_pumparound_column = nullptr;

inline void TKNPET(char* block, tk_width bw, tk_int* column, tk_int* stages, tk_int* components, tk_int* profiles,
                   tk_int* results, tk_int* pumparounds, tk_int* pumparound_results, tk_int* rate_based,
                   tk_int* sections, tk_int* ninth, tk_int* tenth, tk_int* eleventh, tk_int* twelfth) {
  const GeneratedSubColumn* c = ColumnOf(block, bw, column);
  g_pumparound_column = c;
  if (!c)
    return ::TKNPET(block, bw, column, stages, components, profiles, results, pumparounds, pumparound_results,
                    rate_based, sections, ninth, tenth, eleventh, twelfth);
  *stages = g_petrofrac->column.stages;
  *components = static_cast<tk_int>(g_petrofrac->column.components.size());
  *profiles = static_cast<tk_int>(g_petrofrac->column.profiles[static_cast<std::size_t>(*column - 1)].size());
  *results = static_cast<tk_int>(c->stripper_results.size());
  *pumparounds = static_cast<tk_int>(c->pumparounds.size());
  *pumparound_results = c->pumparound_results;
  *sections = static_cast<tk_int>(c->sections.size());
  *rate_based = *ninth = *tenth = *eleventh = *twelfth = 0;
}
inline void TKPTRS(char* block, tk_width bw, tk_int* column, tk_int* count, char* name, tk_width nw, char* names,
                   tk_width rw, double* values, char* texts, tk_width tw, char* units, tk_width uw, tk_int* status) {
  const GeneratedSubColumn* c = ColumnOf(block, bw, column);
  if (!c || c->stripper.empty()) {
    *count = 0;
    *status = 16;
    return;
  }
  Put(name, nw, c->stripper);
  const int n = static_cast<int>(c->stripper_results.size());
  for (int i = 0; i < std::min(*count, n); ++i) {
    const GeneratedEntry& e = c->stripper_results[static_cast<std::size_t>(i)];
    Put(At(names, rw, i), rw, e.name);
    values[i] = e.real;
    Put(At(texts, tw, i), tw, "");
    Put(At(units, uw, i), uw, e.units);
  }
  *count = n;
  *status = 0;
}
inline void TKPTPP(char*, tk_width, tk_int* pumparound, tk_int* count, char* names, tk_width nw, tk_int* types,
                   tk_int* integers, double* reals, char* texts, tk_width tw, char* units, tk_width uw,
                   tk_int* status) {
  const GeneratedSubColumn* c = g_pumparound_column;
  if (!c || *pumparound < 1 || *pumparound > static_cast<tk_int>(c->pumparounds.size())) {
    *count = 0;
    *status = 16;
    return;
  }
  ServeTyped(c->pumparounds[static_cast<std::size_t>(*pumparound - 1)], count, names, nw, types, integers, nullptr, 0,
             reals, texts, tw, units, uw, status);
}

}  // namespace petrofrac

// Adds the crude column's routines to `table`.
inline void AddPetrofracRoutines(outside::ToolkitTable& table) {
  table.TKNSEC = &petrofrac::TKNSEC;
  table.TKLSEC = &petrofrac::TKLSEC;
  table.TKSSEC = &petrofrac::TKSSEC;
  table.TKSCRS = &petrofrac::TKSCRS;
  table.TKPSEC = &petrofrac::TKPSEC;
  table.TKSCPR = &petrofrac::TKSCPR;
  table.TKNPET = &petrofrac::TKNPET;
  table.TKPTRS = &petrofrac::TKPTRS;
  table.TKPTPP = &petrofrac::TKPTPP;
}

// ---- The bare walks ----

// A typed value read as BlockResults reads it: true when present.
inline bool ReadTyped(LONG type, LONG integer, DOUBLE real, std::string_view text, WalkResult& result) {
  std::string value;
  FormatTypedValue(type, integer, real, text, value, kMissingReal);
  if (value.empty()) return false;
  result.text_bytes += value.size();
  return true;
}

// The sections of every column: the list, each section's sizes, results, variables and points.
inline void WalkSections(Record<256>& id, LONG columns, WalkResult& result) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  for (LONG c = 1; c <= columns; ++c) {
    LONG column = c, sections = 0, status = 0;
    toolkit.TKNSEC(id.data(), 256, &column, &sections, &status);
    if (status != 0 || sections <= 0) continue;
    const ListSize list(sections, "TKLSEC section", 10);
    RecordArray<12> types = BlankRecords<12>(list.entries());
    Array1<LONG> numbers(list.entries(), 0);
    LONG count = sections;
    toolkit.TKLSEC(id.data(), 256, &column, &count, FirstByte(types), 12, FirstElement(numbers), &status);
    for (int i = 1; i <= list.Filled(count); ++i) {
      const auto type = Record<12>::FromText(NameFromBytes(types(i).view()));
      Record<12> asked = type;
      LONG number = numbers(i), points = 0, variables = 0, results = 0;
      toolkit.TKSSEC(id.data(), 256, &column, asked.data(), 12, &number, &points, &variables, &results, &status);
      if (status == 0) {
        const ListSize entries(results, "TKSCRS result", 10);
        RecordArray<12> names = BlankRecords<12>(entries.entries()), text_values = BlankRecords<12>(entries.entries()),
                        texts = BlankRecords<12>(entries.entries());
        RecordArray<16> units = BlankRecords<16>(entries.entries());
        Array1<LONG> codes(entries.entries(), 0), integers(entries.entries(), 0);
        Array1<DOUBLE> reals(entries.entries(), 0.0);
        LONG n = results;
        asked = type;
        toolkit.TKSCRS(id.data(), 256, &column, asked.data(), 12, &number, &n, FirstByte(names), 12,
                       FirstElement(codes), FirstElement(integers), FirstByte(text_values), 12, FirstElement(reals),
                       FirstByte(texts), 12, FirstByte(units), 16, &status);
        for (int j = 1; j <= entries.Filled(n); ++j) {
          const std::string name = NameFromBytes(names(j).view());
          if (!ReadTyped(codes(j), integers(j), reals(j), NameFromBytes(text_values(j).view()), result) || name.empty())
            continue;
          ++result.present;
          result.text_bytes += name.size() + NameFromBytes(units(j).view()).size();
        }
      }
      const ListSize variable_list(variables, "TKPSEC variable", 10);
      const ListSize point_list(points, "TKSCPR point", 10);
      RecordArray<12> names = BlankRecords<12>(variable_list.entries());
      RecordArray<1> flags = BlankRecords<1>(variable_list.entries());
      Array1<LONG> stages(point_list.entries(), 0);
      Array1<DOUBLE> values(point_list.entries(), 0.0);
      LONG n = variables;
      asked = type;
      toolkit.TKPSEC(id.data(), 256, &column, asked.data(), 12, &number, &n, FirstByte(names), 12, FirstByte(flags), 1,
                     &status);
      if (status != 0) continue;
      for (int j = 1; j <= variable_list.Filled(n); ++j) {
        auto name = Record<12>::FromText(NameFromBytes(names(j).view()));
        auto flag = Record<1>::FromText(NameFromBytes(flags(j).view()));
        auto basis = Record<12>::Blank();
        auto units = Record<16>::Blank();
        LONG k_count = points, point_status = 0;
        asked = type;
        toolkit.TKSCPR(id.data(), 256, &column, asked.data(), 12, &number, &k_count, FirstElement(stages), name.data(),
                       12, flag.data(), 1, FirstElement(values), basis.data(), 12, units.data(), 16, &point_status);
        if (point_status != 0) continue;
        result.text_bytes += NameFromBytes(name.view()).size() + NameFromBytes(units.view()).size();
        for (int k = 1; k <= point_list.Filled(k_count); ++k)
          if (ReadTyped(2, 0, values(k), {}, result)) ++result.present;
      }
    }
  }
}

// The stripper and pumparounds of every column.
inline void WalkStrippers(Record<256>& id, LONG columns, WalkResult& result) {
  outside::ToolkitBinding& toolkit = outside::Toolkit();
  Record<8> stripper;
  stripper.bytes.fill('\0');
  for (LONG c = 1; c <= columns; ++c) {
    LONG column = c, counts[12] = {};
    toolkit.TKNPET(id.data(), 256, &column, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4], &counts[5],
                   &counts[6], &counts[7], &counts[8], &counts[9], &counts[10], &counts[11]);
    if (counts[3] > 0) {
      const ListSize entries(counts[3], "TKPTRS stripper result", 10);
      RecordArray<12> names = BlankRecords<12>(entries.entries()), texts = BlankRecords<12>(entries.entries());
      RecordArray<16> units = BlankRecords<16>(entries.entries());
      Array1<DOUBLE> values(entries.entries(), 0.0);
      LONG n = counts[3], status = 0;
      toolkit.TKPTRS(id.data(), 256, &column, &n, stripper.data(), 8, FirstByte(names), 12, FirstElement(values),
                     FirstByte(texts), 12, FirstByte(units), 16, &status);
      if (status == 0) {
        result.text_bytes += NameFromBytes(stripper.view()).size();
        for (int j = 1; j <= entries.Filled(n); ++j) {
          if (values(j) >= kMissingReal) continue;
          ++result.present;
          result.text_bytes += ValueText(values(j)).size() + NameFromBytes(names(j).view()).size() +
                               NameFromBytes(units(j).view()).size();
        }
      }
    }
    if (counts[5] <= 0) continue;
    for (LONG k = 1; k <= counts[4]; ++k) {
      const ListSize entries(counts[5], "TKPTPP result", 10);
      RecordArray<12> names = BlankRecords<12>(entries.entries()), texts = BlankRecords<12>(entries.entries());
      RecordArray<16> units = BlankRecords<16>(entries.entries());
      Array1<LONG> codes(entries.entries(), 0), integers(entries.entries(), 0);
      Array1<DOUBLE> reals(entries.entries(), 0.0);
      LONG number = k, n = counts[5], status = 0;
      toolkit.TKPTPP(id.data(), 256, &number, &n, FirstByte(names), 12, FirstElement(codes), FirstElement(integers),
                     FirstElement(reals), FirstByte(texts), 12, FirstByte(units), 16, &status);
      for (int j = 1; j <= entries.Filled(n); ++j) {
        if (!ReadTyped(codes(j), integers(j), reals(j), {}, result)) continue;
        ++result.present;
        result.text_bytes += NameFromBytes(names(j).view()).size() + NameFromBytes(units(j).view()).size();
      }
    }
  }
}

}  // namespace corvane::bench
