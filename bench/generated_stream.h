// A generated large stream for the stream-results benchmark, served by an in-process toolkit.
//
// The stream has `components` components in the substreams MIXED, CISOLID and NC and the phases
// TOTAL, VAPOR, LIQUID, LIQUID_1, LIQUID_2 and SOLID, with totals per substream and phase, flows
// and fractions per component, and every eleventh value missing. The records are prepared once in
// the toolkit's widths, so serving a call is copying them: the cheapest toolkit there can be.
// GeneratedStream also counts, independently of the reader, the entries a result set of the
// stream must end with, so the benchmark can check its answer before it times anything.
#pragma once

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace corvane::bench {

inline constexpr double kMissingValue = 1e35;

struct GeneratedStream {
  // Base values, in TKSTRM's layout: 4 names of 16 per value, the values, texts of 12, units of 16.
  std::vector<char> base_names, base_texts, base_units;
  std::vector<double> base_values;
  // Property-set values, in TKSPRP's layout.
  std::vector<char> properties, substreams, phases, components, qualifiers1, qualifiers2, texts, units;
  std::vector<double> values;

  int base_count() const { return static_cast<int>(base_values.size()); }
  int property_count() const { return static_cast<int>(values.size()); }

  int present_values = 0;    // values below the threshold, base and property set
  int expected_entries = 0;  // what the result set holds at the end
};

namespace detail {

inline void Put(std::vector<char>& out, std::size_t width, const std::string& text) {
  std::size_t at = out.size();
  out.resize(at + width, ' ');
  std::memcpy(out.data() + at, text.data(), std::min(width, text.size()));
}

inline std::string ComponentName(int i) {
  std::string digits = std::to_string(i);
  return "C" + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// The prefix of the marker entries of a phase or substream (the same pairs collapse in the set).
inline std::string MarkerPrefix(const std::string& phase) {
  if (phase.empty() || phase == "TOTAL" || phase == "MIXED") return "CompBulk";
  if (phase == "LIQUID") return "CompLiquid";
  if (phase == "LIQUID_1") return "CompLiquid1";
  if (phase == "LIQUID_2") return "CompLiquid2";
  if (phase == "SOLID") return "CompSolid";
  if (phase == "VAPOR") return "CompVapour";
  return "Comp" + phase;
}

}  // namespace detail

inline GeneratedStream GenerateStream(int component_count) {
  using detail::Put;
  GeneratedStream s;
  std::set<std::string> marker_pairs;
  int serial = 0;
  // Every eleventh value is missing; the others differ, so no two entries are exact repeats.
  auto next_value = [&serial](double scale) {
    ++serial;
    return serial % 11 == 0 ? kMissingValue : scale * (1.0 + serial * 1e-4);
  };

  const std::vector<std::string> substreams = {"MIXED", "CISOLID", "NC"};
  const std::vector<std::string> totals = {"MASSFLMX", "MOLEFLMX", "VOLFLMX", "MWMX", "TEMP", "PRES", "VFRAC",
                                           "LFRAC", "SFRAC", "HMX", "SMX", "RHOMX"};
  const std::vector<std::string> per_component = {"MASSFLOW", "MOLEFLOW", "MASSFRAC", "MOLEFRAC"};
  auto add_base = [&](const std::string& property, const std::string& substream, const std::string& component,
                      const std::string& qualifier, double value, const std::string& units) {
    Put(s.base_names, 16, property);
    Put(s.base_names, 16, substream);
    Put(s.base_names, 16, component);
    Put(s.base_names, 16, qualifier);
    s.base_values.push_back(value);
    Put(s.base_texts, 12, "");
    Put(s.base_units, 16, units);
    if (value >= kMissingValue) return;
    ++s.present_values;
    ++s.expected_entries;
    if (!component.empty() && marker_pairs.insert(detail::MarkerPrefix(substream) + "|" + component).second)
      s.expected_entries += 2;
  };
  // The mixed totals come first and are all present, so the solid flows merge into them and the
  // solid molecular weight blanks the mixed one: one more entry each.
  for (const std::string& substream : substreams) {
    for (const std::string& total : totals) {
      bool mixed = substream == "MIXED";
      double value = mixed ? 10.0 + total.size() : next_value(5.0);
      add_base(total, substream, "", "", value, "SI");
      if (substream == "CISOLID" && value < kMissingValue &&
          (total == "MASSFLMX" || total == "MOLEFLMX" || total == "MWMX"))
        ++s.expected_entries;
    }
    for (int c = 1; c <= component_count; ++c)
      for (const std::string& property : per_component)
        add_base(property, substream, detail::ComponentName(c), "", next_value(0.5), "SI");
  }

  const std::vector<std::string> phases = {"TOTAL", "VAPOR", "LIQUID", "LIQUID_1", "LIQUID_2", "SOLID"};
  const std::vector<std::string> phase_totals = {"RHOMX", "KMX", "HMX", "SMX", "CPMX", "TBUB", "TDEW"};
  const std::vector<std::string> phase_per_component = {"MOLEFRAC", "MASSFRAC", "KVL"};
  auto add_property = [&](const std::string& property, const std::string& phase, const std::string& component,
                          const std::string& qualifier1, double value, const std::string& units) {
    Put(s.properties, 12, property);
    Put(s.substreams, 8, "MIXED");
    Put(s.phases, 8, phase);
    Put(s.components, 8, component);
    Put(s.qualifiers1, 4, qualifier1);
    Put(s.qualifiers2, 4, "");
    s.values.push_back(value);
    Put(s.texts, 12, "");
    Put(s.units, 16, units);
    if (value >= kMissingValue) return;
    ++s.present_values;
    ++s.expected_entries;
    if (!component.empty() && marker_pairs.insert(detail::MarkerPrefix(phase) + "|" + component).second)
      s.expected_entries += 2;
  };
  for (const std::string& phase : phases) {
    for (const std::string& total : phase_totals) {
      add_property(total, phase, "", "", next_value(2.0), "SI");
      add_property(total, phase, "", "25C", next_value(2.0), "SI");
    }
    for (int c = 1; c <= component_count; ++c)
      for (const std::string& property : phase_per_component)
        add_property(property, phase, detail::ComponentName(c), "", next_value(0.1), "SI");
  }
  // One phase viscosity: the stream gets the derived mixture viscosity.
  add_property("MUMX", "VAPOR", "", "", 1.5e-5, "Pa*s");
  add_property("MUMX", "LIQUID", "", "", kMissingValue, "Pa*s");
  ++s.expected_entries;
  return s;
}

}  // namespace corvane::bench
