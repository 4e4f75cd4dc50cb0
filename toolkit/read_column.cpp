// The column section of a block: columns with their stage profiles, tray and packing sections,
// strippers and rate-based results; internal streams, the thermosyphon reboiler and pumparounds.
#include <unordered_set>

#include "toolkit/read_parts.h"

namespace corvane::toolkit::detail {

namespace {

constexpr std::size_t kProfileNameWidth = 12;
constexpr std::size_t kSectionTypeWidth = 12;
constexpr std::size_t kFlagWidth = 1;
constexpr std::size_t kReboilerNameWidth = 8;
constexpr std::size_t kStripperNameWidth = 8;

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Where a profile's parts were given, to check them against the column once it is read.
struct ProfileSites {
  std::size_t offset = 0, values = 0;
  std::vector<std::size_t> rows;
  std::vector<std::size_t> row_lengths;
};

bool ReadProfile(ReadState& state, ondemand::value value, const std::string& where, Profile& out,
                 ProfileSites& sites) {
  JsonReader& json = state.json;
  int kinds = 0;
  bool ok = json.Object(value, where, sites.offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "property") read = json.Id(field, where, key, kProfileNameWidth, out.property);
    else if (key == "basis") read = json.Text(field, where, key, out.basis);
    else if (key == "units") read = json.Text(field, where, key, out.units);
    else if (key == "values") {
      sites.values = json.OffsetOf(field);
      out.per_component = false;
      ++kinds;
      read = json.Reals(field, where, key, out.values);
    } else if (key == "component_values") {
      sites.values = json.OffsetOf(field);
      out.per_component = true;
      ++kinds;
      read = json.Array(field, where, key, [&](ondemand::value row, std::size_t) {
        sites.rows.push_back(json.OffsetOf(row));
        std::vector<double> reals;
        if (!json.Reals(row, where, key, reals)) return false;
        sites.row_lengths.push_back(reals.size());
        out.values.insert(out.values.end(), reals.begin(), reals.end());
        return true;
      });
    } else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.property.empty()) return json.Missing(sites.offset, where, "property");
  if (kinds != 1)
    return json.Fail(sites.offset,
                     Within(where) + "a profile holds exactly one of \"values\" and \"component_values\"");
  return true;
}

// Checks a profile's size against its column's stages and components.
bool CheckProfile(JsonReader& json, const std::string& where, const ColumnData& column, const Profile& profile,
                  const ProfileSites& sites) {
  const std::size_t stages = static_cast<std::size_t>(column.stages);
  const std::size_t given = profile.per_component ? sites.rows.size() : profile.values.size();
  std::string profile_where = where + ", profile " + Named(profile.property);
  if (given != stages)
    return json.Fail(sites.values, Within(profile_where) + "the profile holds " + Count(given, "stage", "stages") +
                                       ", the column has " + Count(stages, "stage", "stages"));
  for (std::size_t i = 0; i < sites.rows.size(); ++i)
    if (sites.row_lengths[i] != column.components.size())
      return json.Fail(sites.rows[i], Within(profile_where) + "a row of \"component_values\" holds " +
                                          Count(sites.row_lengths[i], "value", "values") + ", the column lists " +
                                          Count(column.components.size(), "component", "components"));
  return true;
}

bool ReadSection(ReadState& state, ondemand::value value, const std::string& where, Section& out) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  bool has_number = false;
  std::vector<std::size_t> profile_offsets;
  std::vector<std::size_t> values_offsets;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "type") read = json.Id(field, where, key, kSectionTypeWidth, out.type);
    else if (key == "number") {
      read = json.Integer(field, where, key, INT32_MIN, INT32_MAX, out.number);
      has_number = read;
    } else if (key == "stages") read = json.Integers(field, where, key, INT32_MIN, INT32_MAX, out.stages);
    else if (key == "results") read = ReadTypedEntries(state, field, where, key, false, out.results);
    else if (key == "profiles") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        SectionProfile profile;
        std::string item_where = where + ", profile " + std::to_string(position);
        std::size_t item_offset = 0, item_values = 0;
        bool item_ok = json.Object(item, item_where, item_offset, [&](std::string_view k, ondemand::value v) {
          bool r = true;
          if (k == "name") r = json.Id(v, item_where, k, kProfileNameWidth, profile.name);
          else if (k == "flag") {
            std::size_t at = json.OffsetOf(v);
            r = json.Text(v, item_where, k, profile.flag);
            if (r && profile.flag.size() > kFlagWidth)
              r = json.Fail(at, Within(item_where) + "\"flag\" is one character or empty");
          } else if (k == "basis") r = json.Text(v, item_where, k, profile.basis);
          else if (k == "units") r = json.Text(v, item_where, k, profile.units);
          else if (k == "values") {
            item_values = json.OffsetOf(v);
            r = json.Reals(v, item_where, k, profile.values);
          } else return FieldOutcome::kUnknown;
          return r ? FieldOutcome::kRead : FieldOutcome::kFailed;
        });
        if (!item_ok) return false;
        if (profile.name.empty()) return json.Missing(item_offset, item_where, "name");
        if (item_values == 0) return json.Missing(item_offset, item_where, "values");
        profile_offsets.push_back(item_offset);
        values_offsets.push_back(item_values);
        out.profiles.push_back(std::move(profile));
        return true;
      });
    } else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.type.empty()) return json.Missing(offset, where, "type");
  if (!has_number) return json.Missing(offset, where, "number");
  for (std::size_t i = 0; i < out.profiles.size(); ++i) {
    const SectionProfile& profile = out.profiles[i];
    if (profile.values.size() != out.stages.size())
      return json.Fail(values_offsets[i], "in " + where + ", profile " + Named(profile.name) + ": it holds " +
                                              Count(profile.values.size(), "value", "values") +
                                              ", the section has " + Count(out.stages.size(), "point", "points"));
    auto [at, added] = out.profile_index.emplace(SectionProfileKey(profile.name, profile.flag), i);
    if (!added)
      return json.Fail(profile_offsets[i], Within(where) + "the profile " + Named(profile.name) + " with flag " +
                                               Named(profile.flag) + " is listed twice");
  }
  return true;
}

bool ReadStripper(ReadState& state, ondemand::value value, const std::string& where, Stripper& out) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  return json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "name") {
      std::size_t at = json.OffsetOf(field);
      read = json.Text(field, where, key, out.name);
      if (read && out.name.size() > kStripperNameWidth)
        read = json.Fail(at, Within(where) + "\"name\" is longer than " + std::to_string(kStripperNameWidth) +
                                 " characters");
    } else if (key == "results") read = ReadRealEntries(state, field, where, key, out.results);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
}

bool ReadColumn(ReadState& state, ondemand::value value, const std::string& where, ColumnData& out) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  bool has_stages = false;
  std::vector<std::size_t> component_offsets, section_offsets;
  std::vector<ProfileSites> profile_sites;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "stages") {
      read = json.Integer(field, where, key, 0, static_cast<long long>(kMaxListEntries), out.stages);
      has_stages = read;
    } else if (key == "components") {
      read = json.Ids(field, where, key, kComponentIdWidth, out.components, &component_offsets);
    } else if (key == "profiles") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        Profile profile;
        if (!ReadProfile(state, item, where + ", profile " + std::to_string(position), profile,
                         profile_sites.emplace_back()))
          return false;
        out.profiles.push_back(std::move(profile));
        return true;
      });
    } else if (key == "sections") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        Section section;
        std::size_t at = json.OffsetOf(item);
        if (!ReadSection(state, item, where + ", section " + std::to_string(position), section)) return false;
        section_offsets.push_back(at);
        out.sections.push_back(std::move(section));
        return true;
      });
    } else if (key == "stripper") read = ReadStripper(state, field, where + ", its stripper", out.stripper.emplace());
    else if (key == "rate_based") read = ReadRealEntries(state, field, where, key, out.rate_based);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (!has_stages) return json.Missing(offset, where, "stages");
  std::unordered_set<std::string> components;
  for (std::size_t i = 0; i < out.components.size(); ++i) {
    if (!components.insert(out.components[i]).second)
      return json.Fail(component_offsets[i],
                       Within(where) + "the component " + Named(out.components[i]) + " is listed twice");
    state.NeedComponent(out.components[i], component_offsets[i]);
  }
  for (std::size_t i = 0; i < out.profiles.size(); ++i) {
    if (!CheckProfile(json, where, out, out.profiles[i], profile_sites[i])) return false;
    if (!out.profile_index.emplace(out.profiles[i].property, i).second)
      return json.Fail(profile_sites[i].offset,
                       Within(where) + "the profile " + Named(out.profiles[i].property) + " is listed twice");
  }
  for (std::size_t i = 0; i < out.sections.size(); ++i)
    if (!out.section_index.emplace(SectionKey(out.sections[i].type, out.sections[i].number), i).second)
      return json.Fail(section_offsets[i], Within(where) + "the section " + Named(out.sections[i].type) + " " +
                                               std::to_string(out.sections[i].number) + " is listed twice");
  return true;
}

bool ReadInternalStream(ReadState& state, ondemand::value value, const std::string& where, InternalStream& out) {
  JsonReader& json = state.json;
  const double missing = json.missing();
  out.temperature = out.pressure = out.duty = out.vapor_fraction = out.mole_flow = out.mass_flow = out.volume_flow =
      missing;
  std::size_t offset = 0;
  int ends = 0;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    int* end = key == "start_column" ? &out.start_column
               : key == "start_stage" ? &out.start_stage
               : key == "stop_column" ? &out.stop_column
               : key == "stop_stage"  ? &out.stop_stage
                                      : nullptr;
    if (end) {
      read = json.Integer(field, where, key, 1, kMaxListEntries, *end);
      ++ends;
    } else if (key == "temperature") read = json.Real(field, where, key, out.temperature);
    else if (key == "pressure") read = json.Real(field, where, key, out.pressure);
    else if (key == "duty") read = json.Real(field, where, key, out.duty);
    else if (key == "vapor_fraction") read = json.Real(field, where, key, out.vapor_fraction);
    else if (key == "mole_flow") read = json.Real(field, where, key, out.mole_flow);
    else if (key == "mass_flow") read = json.Real(field, where, key, out.mass_flow);
    else if (key == "volume_flow") read = json.Real(field, where, key, out.volume_flow);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (ends != 4)
    return json.Fail(offset, Within(where) +
                                 "\"start_column\", \"start_stage\", \"stop_column\" and \"stop_stage\" are required");
  return true;
}

bool ReadThermosyphon(ReadState& state, ondemand::value value, const std::string& where, Thermosyphon& out) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  std::vector<std::size_t> row_offsets;
  std::vector<std::vector<double>> rows;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "results") read = ReadRealEntries(state, field, where, key, out.results);
    else if (key == "properties") read = json.Texts(field, where, key, out.properties);
    else if (key == "locations") read = json.Texts(field, where, key, out.locations);
    else if (key == "table") {
      read = json.Array(field, where, key, [&](ondemand::value row, std::size_t) {
        row_offsets.push_back(json.OffsetOf(row));
        return json.Reals(row, where, key, rows.emplace_back());
      });
    } else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.results.empty() || out.properties.empty() || out.locations.empty())
    return json.Fail(offset, Within(where) + "a thermosyphon reboiler has results, properties and locations");
  for (const std::string& name : out.properties)
    if (name.size() > kReboilerNameWidth)
      return json.Fail(offset, Within(where) + "the property " + Named(name) + " is longer than 8 characters");
  for (const std::string& name : out.locations)
    if (name.size() > kReboilerNameWidth)
      return json.Fail(offset, Within(where) + "the location " + Named(name) + " is longer than 8 characters");
  if (rows.size() != out.properties.size())
    return json.Fail(offset, Within(where) + "the table holds " + Count(rows.size(), "row", "rows") + ", one per property is " +
                                 Count(out.properties.size(), "row", "rows"));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].size() != out.locations.size())
      return json.Fail(row_offsets[i], Within(where) + "a row of the table holds " +
                                           Count(rows[i].size(), "value", "values") + ", one per location is " +
                                           Count(out.locations.size(), "value", "values"));
    out.table.insert(out.table.end(), rows[i].begin(), rows[i].end());
  }
  return true;
}

}  // namespace

bool ReadColumnModel(ReadState& state, ondemand::value value, std::string_view block_where, ColumnModel& out) {
  JsonReader& json = state.json;
  std::string where = std::string(block_where) + ", its column data";
  std::size_t offset = 0;
  std::vector<std::size_t> stream_offsets;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "columns") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        ColumnData column;
        if (!ReadColumn(state, item, std::string(block_where) + ", column " + std::to_string(position), column))
          return false;
        out.columns.push_back(std::move(column));
        return true;
      });
    } else if (key == "internal_streams") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        InternalStream stream;
        stream_offsets.push_back(json.OffsetOf(item));
        if (!ReadInternalStream(state, item, std::string(block_where) + ", internal stream " + std::to_string(position),
                                stream))
          return false;
        out.internal_streams.push_back(stream);
        return true;
      });
    } else if (key == "thermosyphon") {
      read = ReadThermosyphon(state, field, std::string(block_where) + ", its thermosyphon reboiler",
                              out.thermosyphon.emplace());
    } else if (key == "pumparounds") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        Pumparound pumparound;
        std::string item_where = std::string(block_where) + ", pumparound " + std::to_string(position);
        std::size_t item_offset = 0;
        bool item_ok = json.Object(item, item_where, item_offset, [&](std::string_view k, ondemand::value v) {
          if (k != "results") return FieldOutcome::kUnknown;
          return ReadTypedEntries(state, v, item_where, k, false, pumparound.results) ? FieldOutcome::kRead
                                                                                      : FieldOutcome::kFailed;
        });
        if (!item_ok) return false;
        out.pumparounds.push_back(std::move(pumparound));
        return true;
      });
    } else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  for (std::size_t i = 0; i < out.internal_streams.size(); ++i) {
    const InternalStream& stream = out.internal_streams[i];
    const int ends[2][2] = {{stream.start_column, stream.start_stage}, {stream.stop_column, stream.stop_stage}};
    for (const auto& end : ends) {
      std::string item_where = std::string(block_where) + ", internal stream " + std::to_string(i + 1);
      if (static_cast<std::size_t>(end[0]) > out.columns.size())
        return json.Fail(stream_offsets[i], Within(item_where) + "the block has no column " + std::to_string(end[0]));
      if (end[1] > out.columns[static_cast<std::size_t>(end[0]) - 1].stages)
        return json.Fail(stream_offsets[i], Within(item_where) + "column " + std::to_string(end[0]) +
                                                " has no stage " + std::to_string(end[1]));
    }
  }
  return true;
}

}  // namespace corvane::toolkit::detail
