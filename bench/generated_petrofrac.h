// A generated crude column for the block-results benchmark: a PETROFRAC block of a main column and
// stripper columns, each column with its stage profiles (bench/generated_column.h) and `sections`
// tray and packing sections of the four kinds in turn, each section with typed scalar results and
// profile variables along its points; a stripper with its results on every column but the main
// one; pumparounds with typed results on the main column and one on each stripper column. One value
// in fifty is missing; one scalar result in four is a text and one pumparound result in four a text
// (which a pumparound never reports).
//
// GeneratedPetrofrac also lists, composed here independently of the reader, every Add that
// BlockResults must make for the block, in order, and how many entries the host's set then holds.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "bench/generated_column.h"
#include "bench/generated_models.h"
#include "reader/text.h"

namespace corvane::bench {

struct GeneratedSectionProfile {
  std::string name, flag, units;
  std::vector<double> values;  // one per point
};

struct GeneratedSection {
  std::string type;
  int number = 0;
  std::vector<int> stages;  // the stage of each point
  std::vector<GeneratedEntry> results;
  std::vector<GeneratedSectionProfile> profiles;
  std::unordered_map<std::string, std::size_t> profile_index;  // by name + '\n' + flag
};

struct GeneratedSubColumn {
  std::vector<GeneratedSection> sections;
  std::unordered_map<std::string, std::size_t> section_index;  // by type + '\n' + number
  std::string stripper;                                        // empty: no stripper
  std::vector<GeneratedEntry> stripper_results;
  std::vector<std::vector<GeneratedEntry>> pumparounds;
  int pumparound_results = 0;  // the most results of one of its pumparounds
};

// The sizes of the generated crude column.
struct PetrofracShape {
  int columns = 5, stages = 10, components = 3, properties = 2;
  int sections = 10, points = 20, variables = 4, results = 10;
  int stripper_results = 8, pumparounds = 3, pumparound_results = 6;
};

struct GeneratedPetrofrac {
  std::string id = "P1", type = "PETROFRAC";
  GeneratedColumn column;  // the generic list and the stage profiles
  std::vector<GeneratedSubColumn> columns;

  std::vector<ExpectedAdd> adds;
  int expected_entries = 0;
  int values = 0;  // the present values read: the column's, section values, stripper and pumparound values
};

inline std::string SectionIndexKey(const std::string& type, int number) { return type + '\n' + std::to_string(number); }
inline std::string SectionProfileIndexKey(const std::string& name, const std::string& flag) {
  return name + '\n' + flag;
}

namespace detail {

// Typed entries: a real with units (one in fifty missing), an integer, a text, a real without units.
inline std::vector<GeneratedEntry> TypedList(const std::string& head, int count, unsigned seed) {
  std::vector<GeneratedEntry> list;
  for (int j = 0; j < count; ++j) {
    GeneratedEntry e;
    e.name = head + std::to_string(j);
    e.type = j % 4 == 1 ? 1 : j % 4 == 2 ? 3 : 2;
    e.integer = e.type == 1 ? j * 3 - 7 : 0;
    e.text = e.type == 3 ? "SIEVE" : "";
    e.real = e.type == 2 ? Value(static_cast<unsigned>(j), seed) : 0.0;
    e.units = j % 4 == 0 ? "meter" : "";
    list.push_back(e);
  }
  return list;
}

// The value text of a typed entry as the reader writes it (empty: not added); a pumparound's text
// entries have no text.
inline std::string TypedText(const GeneratedEntry& e, bool with_text) {
  if (e.type == 1) return std::to_string(e.integer);
  if (e.type == 2) return e.real < kMissingReal ? ValueText(e.real) : "";
  return with_text ? e.text : "";
}

inline GeneratedSection Section(int column, int s, const PetrofracShape& shape, unsigned& position) {
  static const char* const kTypes[] = {"TRAY-SIZE", "TRAY-RATE", "PACK-SIZE", "PACK-RATE"};
  GeneratedSection section;
  section.type = kTypes[s % 4];
  section.number = 100 + s;
  for (int k = 0; k < shape.points; ++k) section.stages.push_back(2 + k);
  section.results = TypedList("RES-", shape.results, static_cast<unsigned>(column * 1000 + s));
  for (int v = 0; v < shape.variables; ++v) {
    GeneratedSectionProfile profile;
    profile.name = "VAR-" + std::to_string(v);
    profile.flag = v % 2 == 1 ? "S" : "";
    profile.units = v % 2 == 0 ? "meter" : "";
    for (int k = 0; k < shape.points; ++k) profile.values.push_back(Value(++position, 5));
    section.profile_index[SectionProfileIndexKey(profile.name, profile.flag)] = section.profiles.size();
    section.profiles.push_back(std::move(profile));
  }
  return section;
}

// The Adds of a column's sections, the kind ordinals counted anew for the column.
inline void SectionAdds(GeneratedPetrofrac& g, const std::string& prefix, const GeneratedSubColumn& column) {
  std::unordered_map<std::string, int> ordinals;
  static const std::unordered_map<std::string, std::string> kKeyWords = {
      {"TRAY-SIZE", "TRAYSIZING"}, {"TRAY-RATE", "TRAYRATING"}, {"PACK-SIZE", "PACKSIZING"}, {"PACK-RATE", "PACKRATING"}};
  for (const GeneratedSection& section : column.sections) {
    const std::string base = prefix + Numbered(kKeyWords.at(section.type), ++ordinals[section.type]) + ".";
    for (const GeneratedEntry& e : section.results) {
      const std::string value = TypedText(e, true);
      if (value.empty()) continue;
      g.adds.push_back({{base + e.name, value, e.units, ""}, 3});
      ++g.values;
    }
    for (const GeneratedSectionProfile& profile : section.profiles)
      for (std::size_t k = 0; k < profile.values.size(); ++k) {
        if (profile.values[k] >= kMissingReal) continue;
        g.adds.push_back({{base + Numbered("STAGEPROFILE", static_cast<int>(k) + 1) + "." + profile.name,
                           ValueText(profile.values[k]), profile.units, ""},
                          3});
        ++g.values;
      }
  }
}

// The Adds of a column's stripper and pumparounds.
inline void SubColumnAdds(GeneratedPetrofrac& g, const std::string& prefix, const GeneratedSubColumn& column) {
  if (!column.stripper.empty()) {
    g.adds.push_back({{prefix + "STRIPPERNAME", column.stripper, "", ""}, 2});
    for (const GeneratedEntry& e : column.stripper_results) {
      if (e.real >= kMissingReal) continue;
      g.adds.push_back({{prefix + e.name, ValueText(e.real), e.units, ""}, 3});
      ++g.values;
    }
  }
  for (std::size_t k = 0; k < column.pumparounds.size(); ++k)
    for (const GeneratedEntry& e : column.pumparounds[k]) {
      const std::string value = TypedText(e, false);
      if (value.empty()) continue;
      g.adds.push_back(
          {{prefix + Numbered("PUMPAROUND", static_cast<int>(k) + 1) + "." + e.name, value, e.units, ""}, 3});
      ++g.values;
    }
}

}  // namespace detail

inline GeneratedPetrofrac GeneratePetrofrac(const PetrofracShape& shape) {
  GeneratedPetrofrac g;
  g.column = GenerateColumn(shape.columns, shape.stages, shape.components, shape.properties, g.id, g.type);
  g.values = g.column.values;
  unsigned position = 0;
  std::size_t taken = 0;
  for (int c = 1; c <= shape.columns; ++c) {
    GeneratedSubColumn& column = g.columns.emplace_back();
    for (int s = 0; s < shape.sections; ++s) {
      GeneratedSection section = detail::Section(c, s, shape, position);
      column.section_index[SectionIndexKey(section.type, section.number)] = column.sections.size();
      column.sections.push_back(std::move(section));
    }
    if (c > 1) {
      column.stripper = "STRIP" + std::to_string(c);
      for (int j = 0; j < shape.stripper_results; ++j) {
        GeneratedEntry& e = column.stripper_results.emplace_back();
        e.name = "SR-" + std::to_string(j);
        e.units = j % 2 == 0 ? "kg/sec" : "";
        e.real = detail::Value(static_cast<unsigned>(c * 100 + j), 7);
      }
    }
    const int pumparounds = c == 1 ? shape.pumparounds : 1;
    for (int k = 0; k < pumparounds; ++k)
      column.pumparounds.push_back(
          detail::TypedList("PA-", shape.pumparound_results, static_cast<unsigned>(c * 100 + k)));
    column.pumparound_results = pumparounds > 0 ? shape.pumparound_results : 0;

    // The column's profile Adds, then its sections'.
    const std::size_t end = g.column.column_ends[static_cast<std::size_t>(c - 1)];
    g.adds.insert(g.adds.end(), g.column.adds.begin() + static_cast<std::ptrdiff_t>(taken),
                  g.column.adds.begin() + static_cast<std::ptrdiff_t>(end));
    taken = end;
    detail::SectionAdds(g, c == 1 ? std::string() : "SUBCOLUMN(" + std::to_string(c) + ").", column);
  }
  g.adds.insert(g.adds.end(), g.column.adds.begin() + static_cast<std::ptrdiff_t>(taken), g.column.adds.end());
  for (int c = 1; c <= shape.columns; ++c)
    detail::SubColumnAdds(g, c == 1 ? std::string() : "SUBCOLUMN(" + std::to_string(c) + ").",
                          g.columns[static_cast<std::size_t>(c - 1)]);
  g.expected_entries = HeldEntries(g.adds);
  return g;
}

}  // namespace corvane::bench
