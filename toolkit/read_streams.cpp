// The streams of a summary file: their IDs and types, base values and property-set values.
#include "toolkit/read_parts.h"

namespace corvane::toolkit::detail {

namespace {

bool IsStreamType(std::string_view type) { return type == "MATERIAL" || type == "HEAT" || type == "WORK"; }

bool ReadBaseValue(ReadState& state, ondemand::value value, const std::string& where, BaseValue& out) {
  JsonReader& json = state.json;
  out.value = json.missing();
  std::size_t offset = 0, component_offset = 0;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "property") read = json.Text(field, where, key, out.property);
    else if (key == "substream") read = json.Text(field, where, key, out.substream);
    else if (key == "component") {
      component_offset = json.OffsetOf(field);
      read = json.Text(field, where, key, out.component);
    } else if (key == "qualifier") read = json.Text(field, where, key, out.qualifier);
    else if (key == "value") read = json.Real(field, where, key, out.value);
    else if (key == "quantity") read = json.Text(field, where, key, out.quantity);
    else if (key == "units") read = json.Text(field, where, key, out.units);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.property.empty()) return json.Missing(offset, where, "property");
  state.NeedComponent(out.component, component_offset);
  return true;
}

bool ReadPropertyValue(ReadState& state, ondemand::value value, const std::string& where, PropertyValue& out) {
  JsonReader& json = state.json;
  out.value = json.missing();
  std::size_t offset = 0, component_offset = 0, set_offset = 0;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "property") read = json.Text(field, where, key, out.property);
    else if (key == "set") {
      set_offset = json.OffsetOf(field);
      read = json.Text(field, where, key, out.set);
    } else if (key == "substream") read = json.Text(field, where, key, out.substream);
    else if (key == "phase") read = json.Text(field, where, key, out.phase);
    else if (key == "component") {
      component_offset = json.OffsetOf(field);
      read = json.Text(field, where, key, out.component);
    } else if (key == "qualifier1") read = json.Text(field, where, key, out.qualifier1);
    else if (key == "qualifier2") read = json.Text(field, where, key, out.qualifier2);
    else if (key == "value") read = json.Real(field, where, key, out.value);
    else if (key == "quantity") read = json.Text(field, where, key, out.quantity);
    else if (key == "units") read = json.Text(field, where, key, out.units);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.property.empty()) return json.Missing(offset, where, "property");
  state.NeedComponent(out.component, component_offset);
  if (!out.set.empty())
    state.references.push_back({Reference::Kind::kPropertySet, out.set, out.property, set_offset});
  return true;
}

}  // namespace

bool ReadStreams(ReadState& state, ondemand::value value) {
  JsonReader& json = state.json;
  return json.Array(value, "", "streams", [&](ondemand::value item, std::size_t position) {
    Stream stream;
    std::string where = "stream " + std::to_string(position);
    std::size_t offset = 0, id_offset = 0;
    bool ok = json.Object(item, where, offset, [&](std::string_view key, ondemand::value field) {
      bool read = true;
      if (key == "id") {
        id_offset = json.OffsetOf(field);
        read = json.Id(field, where, key, kStreamIdWidth, stream.id);
        if (read) where = "stream " + Named(stream.id);
      } else if (key == "type") {
        std::size_t at = json.OffsetOf(field);
        read = json.Text(field, where, key, stream.type);
        if (read && !IsStreamType(stream.type))
          read = json.Fail(at, Within(where) + "\"type\" must be \"MATERIAL\", \"HEAT\" or \"WORK\", found " +
                                   Named(stream.type));
      } else if (key == "values") {
        read = json.Array(field, where, key, [&](ondemand::value entry, std::size_t) {
          BaseValue base;
          if (!ReadBaseValue(state, entry, where + ", a base value", base)) return false;
          stream.values.push_back(std::move(base));
          return true;
        });
      } else if (key == "property_values") {
        read = json.Array(field, where, key, [&](ondemand::value entry, std::size_t) {
          PropertyValue property;
          if (!ReadPropertyValue(state, entry, where + ", a property value", property)) return false;
          stream.property_values.push_back(std::move(property));
          return true;
        });
      } else {
        return FieldOutcome::kUnknown;
      }
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (stream.id.empty()) return json.Missing(offset, where, "id");
    if (stream.type.empty()) return json.Missing(offset, where, "type");
    state.summary.streams.push_back(std::move(stream));
    state.stream_offsets.push_back(id_offset);
    return true;
  });
}

}  // namespace corvane::toolkit::detail
