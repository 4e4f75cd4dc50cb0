// A generated column block for the block-results benchmark, served by an in-process toolkit.
//
// The block has a generic result list of reals, integers and texts (some naming two components)
// and `columns` columns of `stages` stages, each with `properties` stage profiles over
// `components` components: every other property a scalar profile (every fourth of those on a
// mass-flow basis, which the toolkit converts from kg/hr to kg/sec), the others component profiles;
// one value in fifty is missing. The records are prepared once in the toolkit's widths, so serving a
// call is copying them.
//
// GeneratedColumn also lists, composed here independently of the reader, every Add that
// BlockResults must make for the block, in order, and how many entries the host's set then holds
// (an Add whose four texts repeat an entry adds nothing), so that the benchmark checks its answer
// before it times anything.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "reader/text.h"

namespace corvane::bench {

inline constexpr double kMissingReal = 1e35;
inline constexpr double kSecondsPerHour = 3600.0;

struct GeneratedProfile {
  std::string property, basis, units;
  bool per_component = false;
  std::vector<double> values;  // stage after stage; per component profile the components fastest
};

// One Add as BlockResults makes it: the texts and how many of them are passed (2 to 4).
struct ExpectedAdd {
  std::array<std::string, 4> texts;
  int arguments = 4;
};

struct GeneratedColumn {
  std::string id = "C1", type = "RADFRAC";
  int columns = 0, stages = 0;
  std::vector<std::string> components;

  // The generic list in TKBRES's layout: component field j of entry i at (j - 1) x N + i.
  int entries = 0, fields_per_entry = 2;
  std::vector<char> names, component_fields, texts, value_texts, units;
  std::vector<int> type_codes, integers;
  std::vector<double> reals;

  // The profiles of each column, and each column's profile of a name.
  std::vector<std::vector<GeneratedProfile>> profiles;
  std::vector<std::unordered_map<std::string, std::size_t>> profile_index;

  std::vector<ExpectedAdd> adds;
  std::vector<std::size_t> column_ends;  // the number of Adds up to the end of each column's profiles
  int expected_entries = 0;
  int values = 0;  // the present values read: generic, profiles, and converted mass-flow profiles
};

// The number of entries a host's set holds after `adds`: an Add whose four texts repeat an entry
// adds nothing.
inline int HeldEntries(const std::vector<ExpectedAdd>& adds) {
  std::set<std::array<std::string, 4>> held;
  for (const ExpectedAdd& add : adds) held.insert(add.texts);
  return static_cast<int>(held.size());
}

namespace detail {

inline void PutRecord(std::vector<char>& out, std::size_t at, std::size_t width, const std::string& text) {
  std::memcpy(out.data() + at * width, text.data(), std::min(width, text.size()));
}

// A value that stays the same for the same position and seed, one in fifty of them missing.
inline double Value(unsigned position, unsigned seed) {
  const unsigned mixed = (position * 2654435761u) ^ (seed * 40503u);
  if (mixed % 50 == 7) return kMissingReal;
  return static_cast<double>(mixed % 1000003) / 997.0 + 0.125;
}

inline std::string Numbered(const std::string& head, int n) { return head + "(" + std::to_string(n) + ")"; }

}  // namespace detail

inline GeneratedColumn GenerateColumn(int columns, int stages, int components, int properties,
                                      const std::string& id = "C1", const std::string& type = "RADFRAC") {
  GeneratedColumn g;
  g.id = id;
  g.type = type;
  g.columns = columns;
  g.stages = stages;
  for (int k = 1; k <= components; ++k) g.components.push_back("C" + std::to_string(100 + k));

  // The generic list: reals with units, integers, texts, and reals of a component pair.
  g.entries = 40;
  const std::size_t n = static_cast<std::size_t>(g.entries);
  g.names.assign(n * 12, ' ');
  g.component_fields.assign(n * static_cast<std::size_t>(g.fields_per_entry) * 8, ' ');
  g.texts.assign(n * 8, ' ');
  g.value_texts.assign(n * 12, ' ');
  g.units.assign(n * 16, ' ');
  g.type_codes.assign(n, 2);
  g.integers.assign(n, 0);
  g.reals.assign(n, 0.0);
  for (int i = 0; i < g.entries; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    const std::string name = "RESULT-" + std::to_string(i);
    detail::PutRecord(g.names, at, 12, name);
    ExpectedAdd add{{name, "", "", ""}, 4};
    switch (i % 4) {
      case 0:
        g.reals[at] = detail::Value(static_cast<unsigned>(i), 1);
        detail::PutRecord(g.units, at, 16, "Watt");
        add.texts[2] = "Watt";
        add.texts[1] = g.reals[at] < kMissingReal ? ValueText(g.reals[at]) : "";
        break;
      case 1:
        g.type_codes[at] = 1;
        g.integers[at] = i * 7 - 50;
        add.texts[1] = std::to_string(g.integers[at]);
        break;
      case 2:
        g.type_codes[at] = 3;
        detail::PutRecord(g.texts, at, 8, "TEXT" + std::to_string(i));
        add.texts[1] = "TEXT" + std::to_string(i);
        break;
      default:
        g.reals[at] = detail::Value(static_cast<unsigned>(i), 2);
        detail::PutRecord(g.component_fields, at, 8, g.components[at % g.components.size()]);
        detail::PutRecord(g.component_fields, n + at, 8, g.components[(at + 1) % g.components.size()]);
        add.texts[3] = g.components[at % g.components.size()];
        add.texts[1] = g.reals[at] < kMissingReal ? ValueText(g.reals[at]) : "";
        break;
    }
    if (!add.texts[1].empty()) {
      g.adds.push_back(add);
      ++g.values;
    }
  }

  // The columns and their profiles, with the Adds of each in the reader's order.
  g.profiles.resize(static_cast<std::size_t>(columns));
  g.profile_index.resize(static_cast<std::size_t>(columns));
  unsigned position = 0;
  for (int c = 1; c <= columns; ++c) {
    const std::string prefix = c == 1 ? std::string() : "SUBCOLUMN(" + std::to_string(c) + ").";
    auto& column = g.profiles[static_cast<std::size_t>(c - 1)];
    for (int p = 0; p < properties; ++p) {
      GeneratedProfile profile;
      profile.property = "PROP-" + std::to_string(p);
      profile.per_component = p % 2 == 1;
      profile.basis = profile.per_component ? "MOLE-FRAC" : p % 4 == 0 ? "MASS-FLOW" : "MOLE-FLOW";
      profile.units = profile.per_component ? "" : p % 4 == 0 ? "kg/hr" : "kmol/sec";
      const int per_stage = profile.per_component ? components : 1;
      for (int i = 0; i < stages * per_stage; ++i) profile.values.push_back(detail::Value(++position, 3));
      g.profile_index[static_cast<std::size_t>(c - 1)][profile.property] = column.size();

      auto key = [&](int stage, const std::string& name) {
        return prefix + detail::Numbered("STAGE", stage) + "." + name;
      };
      if (!profile.per_component) {
        for (int i = 1; i <= stages; ++i) {
          const double v = profile.values[static_cast<std::size_t>(i - 1)];
          if (v >= kMissingReal) continue;
          g.adds.push_back({{key(i, profile.property), ValueText(v), profile.units, ""}, 3});
          ++g.values;
        }
        if (profile.basis == "MASS-FLOW")
          for (int i = 1; i <= stages; ++i) {
            const double v = profile.values[static_cast<std::size_t>(i - 1)];
            if (v >= kMissingReal) continue;
            g.adds.push_back({{key(i, profile.property + "_MASS-FLOW"), ValueText(v / kSecondsPerHour), "kg/sec", ""},
                              3});
            ++g.values;
          }
      } else {
        for (int k = 1; k <= components; ++k) {
          const std::string& component = g.components[static_cast<std::size_t>(k - 1)];
          for (int i = 1; i <= stages; ++i) {
            const double v = profile.values[static_cast<std::size_t>((i - 1) * components + k - 1)];
            if (v < kMissingReal) {
              g.adds.push_back({{key(i, profile.property), ValueText(v), "", component}, 4});
              ++g.values;
            }
            const std::string stage = detail::Numbered("STAGE", i) + ".";
            g.adds.push_back({{stage + "CompRefNameV", component, "!RefName", component}, 4});
            g.adds.push_back({{stage + "CompRefNameL", component, "!RefName", component}, 4});
            g.adds.push_back({{stage + "CompDbName", "", "!DbName", component}, 4});
          }
        }
      }
      column.push_back(std::move(profile));
    }
    g.column_ends.push_back(g.adds.size());
  }
  // A RADFRAC column served without a thermosyphon reboiler has a kettle.
  if (g.type == "RADFRAC") g.adds.push_back({{"REB_TYPE", "Kettle", "", ""}, 2});
  g.expected_entries = HeldEntries(g.adds);
  return g;
}

}  // namespace corvane::bench
