// The host's part of StreamResults on its own: the Add calls that StreamResults makes for a
// generated stream, with every text prepared beforehand, replayed on a new StreamResultSet.
//
// Timing the replay shows what the host's calls cost by themselves, apart from the toolkit walk and
// from the reader's own work (keys, value texts, conversions), so the ratio of StreamResults to the
// walk can be read as walk + reader + host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/generated_stream.h"
#include "com/com.h"
#include "host/vqmapper.h"
#include "reader/host_objects.h"
#include "reader/text.h"
#include "reader/result_name.h"

namespace corvane::bench {

struct PreparedAdd {
  com::Bstr key, value, units, component;
  int markers = -1;  // index of the marker names of its phase, or -1 for a value without component
};

struct MarkerNames {
  com::Bstr ref_name, db_name;
};

struct PreparedAdds {
  std::vector<PreparedAdd> adds;       // in the order StreamResults adds them
  std::vector<MarkerNames> markers;    // one pair of names per phase or substream met
  com::Bstr ref_units{"!RefName"}, db_units{"!DbName"};
  int entries_without_merges = 0;      // what the replayed set holds: no solid merges are replayed
};

namespace detail {

inline int MarkersOf(PreparedAdds& prepared, std::vector<std::string>& phases, const std::string& phase) {
  for (std::size_t i = 0; i < phases.size(); ++i)
    if (phases[i] == phase) return static_cast<int>(i);
  std::string prefix = PhaseComponentPrefix(phase);
  phases.push_back(phase);
  prepared.markers.push_back(MarkerNames{com::Bstr(prefix + "RefName"), com::Bstr(prefix + "DbName")});
  return static_cast<int>(phases.size() - 1);
}

inline std::string Field(const std::vector<char>& records, std::size_t width, std::size_t index) {
  return NameFromBytes(std::string_view(records.data() + index * width, width));
}

}  // namespace detail

// The Add calls of `s`, texts made the way StreamResults makes them. The solid-substream merges
// (a lookup and one more Add for each of a few totals) are left out.
inline PreparedAdds PrepareAdds(const GeneratedStream& s) {
  PreparedAdds prepared;
  std::vector<std::string> phases;
  auto add = [&](const std::string& key, double value, const std::string& units, const std::string& component,
                 const std::string& phase) {
    PreparedAdd a{com::Bstr(key), com::Bstr(ValueText(value)), com::Bstr(units), com::Bstr(component), -1};
    if (!component.empty()) a.markers = detail::MarkersOf(prepared, phases, phase);
    prepared.adds.push_back(std::move(a));
  };
  int merges = 0;
  for (int i = 0; i < s.base_count(); ++i) {
    if (s.base_values[i] >= kMissingValue) continue;
    const std::size_t first = 4 * static_cast<std::size_t>(i);
    std::string property = detail::Field(s.base_names, 16, first), substream = detail::Field(s.base_names, 16, first + 1);
    std::string component = detail::Field(s.base_names, 16, first + 2), qualifier = detail::Field(s.base_names, 16, first + 3);
    std::string key = ComposeResultName(property, qualifier, substream, "", "");
    if (key == "MASSFLMX_CISOLID" || key == "MOLEFLMX_CISOLID" || key == "MWMX_CISOLID") ++merges;
    add(key, s.base_values[i], detail::Field(s.base_units, 16, i), component, substream == "MIXED" ? "" : substream);
  }
  std::string vapour, vapour_units, liquid, liquid_units;
  for (int i = 0; i < s.property_count(); ++i) {
    if (s.values[i] >= kMissingValue) continue;
    std::string property = detail::Field(s.properties, 12, i), phase = detail::Field(s.phases, 8, i);
    std::string key = ComposeResultName(property, detail::Field(s.qualifiers2, 4, i), detail::Field(s.substreams, 8, i),
                                        detail::Field(s.qualifiers1, 4, i), phase);
    std::string units = detail::Field(s.units, 16, i);
    if (property == "MUMX" && phase == "VAPOR") {
      vapour = ValueText(s.values[i]);
      vapour_units = units;
    } else if (property == "MUMX" && phase == "LIQUID") {
      liquid = ValueText(s.values[i]);
      liquid_units = units;
    }
    add(key, s.values[i], units, detail::Field(s.components, 8, i), phase);
  }
  if (vapour.empty() != liquid.empty()) {
    const bool from_vapour = !vapour.empty();
    prepared.adds.push_back(PreparedAdd{com::Bstr("MUMX"), com::Bstr(from_vapour ? vapour : liquid),
                                        com::Bstr(from_vapour ? vapour_units : liquid_units), com::Bstr(""), -1});
  }
  prepared.entries_without_merges = s.expected_entries - merges;
  return prepared;
}

// Replays `prepared` on a new StreamResultSet: each value early-bound, its marker pair late-bound,
// as StreamResults calls them. Returns the set (null when it cannot be made).
inline com::Ref<IStreamResultSet> ReplayAdds(const PreparedAdds& prepared) {
  com::Ref<IStreamResultSet> set;
  if (FAILED(CoCreateInstance(host::CLSID_StreamResultSet, nullptr, CLSCTX_INPROC_SERVER, IStreamResultSet::kIid,
                              set.out_void())))
    return {};
  com::Bstr id("S1");
  set->put_StreamID(id.get());
  LateBoundAdd add_by_name(set.get());
  for (const PreparedAdd& a : prepared.adds) {
    set->Add(a.key.get(), a.value.get(), a.units.get(), a.component.get(), nullptr);
    if (a.markers < 0) continue;
    const MarkerNames& names = prepared.markers[static_cast<std::size_t>(a.markers)];
    add_by_name(names.ref_name.get(), a.component.get(), prepared.ref_units.get(), a.component.get());
    add_by_name(names.db_name.get(), nullptr, prepared.db_units.get(), a.component.get());
  }
  return set;
}

}  // namespace corvane::bench
