// Generated model blocks for the block-results benchmark besides the column: a heat exchanger with
// long heating and cooling curves and its six lists, and a flash with equilibrium results of many
// components, each served by an in-process toolkit.
//
// The exchanger has a hot and a cold curve of `points` points (every 25th point inside a curve
// flagged without values) with six curve properties each: plain, with qualifiers, with phases of
// which one is "TOTAL", and two of a component; and six short lists (two general, shell, tube,
// baffles, nozzles). The flash has `positions` equilibrium positions in a run of `run_components`
// components, X2 and RK2 missing as in a two-phase flash. One value in fifty is missing.
//
// Each block also lists, composed here independently of the reader, every Add that BlockResults
// must make for it, in order, and how many entries the host's set then holds, so that the
// benchmark checks its answer before it times anything.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/generated_column.h"
#include "reader/text.h"

namespace corvane::bench {

struct GeneratedCurveProperty {
  std::string property, substream, phase, component, qualifier1, qualifier2;
  std::vector<double> values;  // one per point
};

struct GeneratedCurve {
  std::string id, property;
  int tag = 0;
  std::vector<int> flags;
  std::vector<double> temperatures, pressures, vapour_fractions, duties;
  std::vector<GeneratedCurveProperty> properties;
};

// An entry of a list of named reals, or of typed entries (type 1 integer, 2 real, 3 text).
struct GeneratedEntry {
  std::string name, units;
  int type = 2, integer = 0;
  double real = 0.0;
  std::string text;
};

struct GeneratedExchanger {
  std::string id = "E1", type = "HEATX";
  int points = 0;
  std::vector<GeneratedCurve> curves;
  std::unordered_map<std::string, std::size_t> curve_index;  // by ID
  std::vector<GeneratedEntry> details, hydraulics, shell, tube, baffles, nozzles;

  std::vector<ExpectedAdd> adds;
  int expected_entries = 0;
  int values = 0;  // the present values read: point values, curve property values, list values
};

struct GeneratedEquilibrium {
  std::string id = "FL1", type = "FLASH2";
  int run_components = 0, positions = 0;
  std::vector<char> components;                 // `positions` records of 8
  std::array<std::vector<double>, 6> values;    // F, X, Y, RK, X2, RK2 of each position

  std::vector<ExpectedAdd> adds;
  int expected_entries = 0;
  int values_present = 0;
};

namespace detail {

// Property + "_" Qualifier1 + "_" Phase + "_" Qualifier2, each part when present; a phase "TOTAL"
// stands for the whole and is left out.
inline std::string CurvePropertyKey(const GeneratedCurveProperty& p) {
  std::string key = p.property;
  if (!p.qualifier1.empty()) key += "_" + p.qualifier1;
  if (!p.phase.empty() && p.phase != "TOTAL") key += "_" + p.phase;
  if (!p.qualifier2.empty()) key += "_" + p.qualifier2;
  return key;
}

inline GeneratedCurve MakeCurve(const std::string& id, const std::string& property, int tag, bool hot, int points,
                                unsigned seed) {
  GeneratedCurve c{id, property, tag, {}, {}, {}, {}, {}, {}};
  for (int j = 0; j < points; ++j) {
    const bool flagged = j > 0 && j < points - 1 && j % 25 == 12;
    c.flags.push_back(flagged ? 1 : 0);
    const double step = static_cast<double>(j) * 1000.0;
    c.temperatures.push_back(flagged ? kMissingReal : (hot ? 500.0 - 0.05 * j : 300.0 + 0.05 * j));
    c.pressures.push_back(flagged ? kMissingReal : 8.5e6 - 10.0 * j);
    c.vapour_fractions.push_back(flagged ? kMissingReal : Value(static_cast<unsigned>(j), seed) / 1003.0);
    c.duties.push_back(flagged ? kMissingReal : (hot ? -step : step));
  }
  const GeneratedCurveProperty kinds[] = {
      {"MUMX", "MIXED", "VAPOR", "", "", "", {}},   {"KMX", "", "LIQUID", "", "Q1", "", {}},
      {"CPMX", "", "TOTAL", "", "", "Q2", {}},      {"RHOMX", "", "", "", "", "", {}},
      {"MOLEFRAC", "", "LIQUID", "C101", "", "", {}}, {"MOLEFRAC", "", "VAPOR", "C102", "Q1", "", {}},
  };
  unsigned kind_seed = seed * 10;
  for (GeneratedCurveProperty p : kinds) {
    for (int j = 0; j < points; ++j) p.values.push_back(Value(static_cast<unsigned>(j), ++kind_seed % 977));
    c.properties.push_back(std::move(p));
  }
  return c;
}

inline void AddCurveAdds(GeneratedExchanger& g, const GeneratedCurve& c, const std::string& base) {
  g.adds.push_back({{base + "CURVETYPE", c.property, "", ""}, 2});
  const char* names[] = {"TEMP", "PRES", "VFRAC", "DUTY"};
  for (std::size_t j = 0; j < c.flags.size(); ++j) {
    if (c.flags[j] == 1) continue;
    const double values[] = {c.temperatures[j], c.pressures[j], c.vapour_fractions[j], c.duties[j]};
    for (int q = 0; q < 4; ++q) {
      g.adds.push_back({{base + Numbered(names[q], static_cast<int>(j) + 1), ValueText(values[q]), "", ""}, 2});
      ++g.values;
    }
  }
  for (const GeneratedCurveProperty& p : c.properties) {
    const std::string key = base + CurvePropertyKey(p);
    for (std::size_t j = 0; j < p.values.size(); ++j) {
      if (p.values[j] < kMissingReal) {
        g.adds.push_back({{Numbered(key, static_cast<int>(j) + 1), ValueText(p.values[j]), "", p.component}, 4});
        ++g.values;
      }
      if (j == 0 && !p.component.empty()) {
        g.adds.push_back({{key + ".CompRefName", p.component, "!RefName", p.component}, 4});
        g.adds.push_back({{key + ".CompDbName", "", "!DbName", p.component}, 4});
      }
    }
  }
}

inline std::vector<GeneratedEntry> MakeList(const std::string& head, int count, bool typed, unsigned seed) {
  std::vector<GeneratedEntry> list;
  for (int i = 0; i < count; ++i) {
    GeneratedEntry e{head + std::to_string(i), i % 3 == 0 ? "" : "Watt", 2, 0, Value(static_cast<unsigned>(i), seed), ""};
    if (typed && i % 4 == 1) e.type = 1, e.integer = i * 3 - 7;
    if (typed && i % 4 == 2) e.type = 3, e.text = "TEXT" + std::to_string(i);
    list.push_back(e);
  }
  return list;
}

}  // namespace detail

inline GeneratedExchanger GenerateExchanger(int points) {
  GeneratedExchanger g;
  g.points = points;
  g.curves.push_back(detail::MakeCurve("1", "HOT-SIDE", 1, true, points, 3));
  g.curves.push_back(detail::MakeCurve("2", "COLD-SIDE", 2, false, points, 4));
  for (std::size_t i = 0; i < g.curves.size(); ++i) g.curve_index[g.curves[i].id] = i;
  g.details = detail::MakeList("DETAIL-", 10, false, 5);
  g.hydraulics = detail::MakeList("HYDR-", 5, false, 6);
  g.shell = detail::MakeList("SHELL-", 10, true, 7);
  g.tube = detail::MakeList("TUBE-", 10, true, 8);
  g.baffles = detail::MakeList("BAFFLE-", 5, true, 9);
  g.nozzles = detail::MakeList("NOZZLE-", 5, false, 10);

  // The exchanger's lists come first, then the curves.
  auto add_list = [&g](const std::vector<GeneratedEntry>& list, const std::string& suffix) {
    for (const GeneratedEntry& e : list) {
      std::string value = e.type == 1 ? std::to_string(e.integer)
                          : e.type == 3 ? e.text
                          : e.real < kMissingReal ? ValueText(e.real)
                                                  : "";
      if (value.empty()) continue;
      g.adds.push_back({{e.name + suffix, value, e.units, ""}, 3});
      ++g.values;
    }
  };
  add_list(g.details, "");
  add_list(g.hydraulics, "");
  add_list(g.shell, "_SHELL");
  add_list(g.tube, "_TUBE");
  add_list(g.baffles, "");
  add_list(g.nozzles, "");
  detail::AddCurveAdds(g, g.curves[0], "HotSideCurves(1).");
  detail::AddCurveAdds(g, g.curves[1], "ColdSideCurves(1).");
  g.expected_entries = static_cast<int>(g.adds.size());  // no Add repeats another's four texts
  return g;
}

inline GeneratedEquilibrium GenerateEquilibrium(int run_components, int positions) {
  GeneratedEquilibrium g;
  g.run_components = run_components;
  g.positions = positions;
  g.components.assign(static_cast<std::size_t>(positions) * 8, ' ');
  const char* keys[] = {"F", "X", "Y", "RK", "X2", "RK2"};
  for (int i = 0; i < positions; ++i) {
    const std::string id = "K" + std::to_string(10000 + i);
    detail::PutRecord(g.components, static_cast<std::size_t>(i), 8, id);
    for (int q = 0; q < 6; ++q) {
      const double v = q >= 4 ? kMissingReal : detail::Value(static_cast<unsigned>(i * 6 + q), 11);
      g.values[static_cast<std::size_t>(q)].push_back(v);
      if (v >= kMissingReal) continue;
      g.adds.push_back({{keys[q], ValueText(v), "", id}, 4});
      ++g.values_present;
    }
    g.adds.push_back({{"CompRefName", id, "!RefName", id}, 4});
    g.adds.push_back({{"CompDbName", "", "!DbName", id}, 4});
  }
  g.expected_entries = static_cast<int>(g.adds.size());
  return g;
}

}  // namespace corvane::bench
