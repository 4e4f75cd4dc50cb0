// The top of a summary file: its identification, the run and the components.
#include "toolkit/read_summary.h"

#include "com/codepage.h"
#include "toolkit/read_parts.h"

namespace corvane::toolkit {

namespace detail {

namespace {
constexpr std::string_view kFormatName = "corvane-summary";
constexpr int kFormatVersion = 1;
}  // namespace

std::string Named(std::string_view code_page_text) { return Quoted(com::FromCodePage(code_page_text)); }

bool ReadRun(ReadState& state, ondemand::value value) {
  JsonReader& json = state.json;
  RunInfo& run = state.summary.run;
  std::size_t offset = 0;
  return json.Object(value, "the run", offset, [&](std::string_view key, ondemand::value field) {
    bool ok = true;
    if (key == "program") ok = json.Text(field, "the run", key, run.program);
    else if (key == "name") ok = json.Text(field, "the run", key, run.name);
    else if (key == "date") ok = json.Text(field, "the run", key, run.date);
    else if (key == "input_file") ok = json.Text(field, "the run", key, run.input_file);
    else if (key == "title") ok = json.Text(field, "the run", key, run.title);
    else if (key == "version") ok = json.Integer(field, "the run", key, 0, INT32_MAX, run.version);
    else if (key == "date_time") {
      std::size_t at = json.OffsetOf(field);
      std::vector<int> parts;
      static const long long kLow[6] = {0, 1, 1, 0, 0, 0};
      static const long long kHigh[6] = {9999, 12, 31, 23, 59, 59};
      static const char* const kNames[6] = {"year", "month", "day", "hour", "minute", "second"};
      ok = json.Array(field, "the run", key, [&](ondemand::value element, std::size_t position) {
        if (position > 6) return json.Fail(json.OffsetOf(element), "in the run: \"date_time\" holds six numbers");
        int part = 0;
        if (!json.Integer(element, "the run", std::string("date_time ") + kNames[position - 1],
                          kLow[position - 1], kHigh[position - 1], part))
          return false;
        parts.push_back(part);
        return true;
      });
      if (ok && parts.size() != 6) ok = json.Fail(at, "in the run: \"date_time\" holds six numbers");
      if (ok) std::copy(parts.begin(), parts.end(), run.date_time.begin());
    } else {
      return FieldOutcome::kUnknown;
    }
    return ok ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
}

bool ReadComponents(ReadState& state, ondemand::value value) {
  JsonReader& json = state.json;
  Summary& summary = state.summary;
  return json.Array(value, "", "components", [&](ondemand::value item, std::size_t position) {
    Component component;
    std::string where = "component " + std::to_string(position);
    std::size_t offset = 0, id_offset = 0;
    bool has_id = false;
    std::vector<std::pair<std::string, double>> properties;
    bool ok = json.Object(item, where, offset, [&](std::string_view key, ondemand::value field) {
      bool read = true;
      if (key == "id") {
        id_offset = json.OffsetOf(field);
        read = json.Id(field, where, key, kComponentIdWidth, component.id);
        if (read) {
          has_id = true;
          where = "component " + Named(component.id);
        }
      } else if (key == "alias") {
        read = json.Text(field, where, key, component.alias);
      } else if (key == "cas_number") {
        read = json.Text(field, where, key, component.cas_number);
      } else if (key == "properties") {
        std::size_t properties_offset = 0;
        read = json.Object(field, where + ", its properties", properties_offset,
                           [&](std::string_view keyword, ondemand::value number) {
                             std::string name = com::ToCodePage(keyword);
                             if (name.empty() || name.size() > kKeywordWidth) {
                               json.Fail(json.OffsetOf(number), "in " + where + ": the property keyword " +
                                                                    Quoted(keyword) + " must have 1 to " +
                                                                    std::to_string(kKeywordWidth) + " characters");
                               return FieldOutcome::kFailed;
                             }
                             double real = 0;
                             if (!json.Real(number, where, keyword, real)) return FieldOutcome::kFailed;
                             properties.emplace_back(std::move(name), real);
                             return FieldOutcome::kRead;
                           });
      } else {
        return FieldOutcome::kUnknown;
      }
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (!has_id) return json.Missing(offset, where, "id");
    const std::size_t index = summary.components.size();
    for (auto& [keyword, real] : properties) {
      ComponentProperty& property = summary.component_properties[keyword];
      property.values.resize(index, json.missing());
      property.values.push_back(real);
    }
    summary.components.push_back(std::move(component));
    state.component_offsets.push_back(id_offset);
    return true;
  });
}

bool ReadExtraComponents(ReadState& state, ondemand::value value) {
  JsonReader& json = state.json;
  return json.Array(value, "", "extra_components", [&](ondemand::value item, std::size_t position) {
    std::string where = "extra component " + std::to_string(position);
    std::string id;
    std::size_t offset = 0, id_offset = 0;
    bool ok = json.Object(item, where, offset, [&](std::string_view key, ondemand::value field) {
      if (key != "id") return FieldOutcome::kUnknown;
      id_offset = json.OffsetOf(field);
      return json.Id(field, where, key, kComponentIdWidth, id) ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (id.empty()) return json.Missing(offset, where, "id");
    state.summary.extra_components.push_back(std::move(id));
    state.extra_offsets.push_back(id_offset);
    return true;
  });
}

bool ReadComponentPropertyUnits(ReadState& state, ondemand::value value) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  return json.Object(value, "the component property units", offset,
                     [&](std::string_view keyword, ondemand::value field) {
                       std::string name = com::ToCodePage(keyword);
                       if (name.empty() || name.size() > kKeywordWidth) {
                         json.Fail(json.OffsetOf(field), "in the component property units: the keyword " +
                                                             Quoted(keyword) + " must have 1 to " +
                                                             std::to_string(kKeywordWidth) + " characters");
                         return FieldOutcome::kFailed;
                       }
                       std::string units;
                       if (!json.Text(field, "the component property units", keyword, units))
                         return FieldOutcome::kFailed;
                       state.summary.component_properties[name].units = std::move(units);
                       return FieldOutcome::kRead;
                     });
}

}  // namespace detail

bool ReadSummary(std::string_view text, double missing, const PropertySettings& property_sets, Summary& out,
                 TextFailure& failure) {
  out = Summary();
  JsonReader json(missing);
  detail::ReadState state{json, property_sets, out, {}, {}, {}, {}, {}, {}, {}};
  bool ok = json.Open(text);
  std::size_t offset = 0;
  bool has_format = false, has_version = false;
  if (ok) {
    ok = json.Object(json.Root(), "", offset, [&](std::string_view key, ondemand::value field) {
      bool read = true;
      if (key == "format") {
        std::size_t at = json.OffsetOf(field);
        std::string name;
        read = json.Utf8Text(field, "", key, name);
        if (read && name != detail::kFormatName)
          read = json.Fail(at, "\"format\" must be \"" + std::string(detail::kFormatName) + "\": this is no summary file");
        has_format = read;
      } else if (key == "version") {
        int version = 0;
        read = json.Integer(field, "", key, detail::kFormatVersion, detail::kFormatVersion, version);
        has_version = read;
      } else if (key == "run") {
        read = detail::ReadRun(state, field);
      } else if (key == "components") {
        read = detail::ReadComponents(state, field);
      } else if (key == "extra_components") {
        read = detail::ReadExtraComponents(state, field);
      } else if (key == "component_property_units") {
        read = detail::ReadComponentPropertyUnits(state, field);
      } else if (key == "streams") {
        read = detail::ReadStreams(state, field);
      } else if (key == "blocks") {
        read = detail::ReadBlocks(state, field);
      } else {
        return FieldOutcome::kUnknown;
      }
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
  }
  if (ok) ok = json.ExpectEnd();
  if (ok && !has_format) ok = json.Missing(offset, "", "format");
  if (ok && !has_version) ok = json.Missing(offset, "", "version");
  if (ok) ok = detail::LinkSummary(state);
  if (!ok) {
    failure = json.failure();
    out = Summary();
    return false;
  }
  return true;
}

}  // namespace corvane::toolkit
