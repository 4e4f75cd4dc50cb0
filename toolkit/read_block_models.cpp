// The model sections of a block besides the column: heating and cooling curves, compressor
// tables, pipe results, exchanger lists and equilibrium results.
#include <unordered_set>

#include "toolkit/read_parts.h"

namespace corvane::toolkit::detail {

namespace {

constexpr std::size_t kCurveIdWidth = 8;
constexpr std::size_t kCurvePropertyWidth = 16;

std::string Count(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

bool ReadCurvePoint(ReadState& state, ondemand::value value, const std::string& where, CurvePoint& out) {
  JsonReader& json = state.json;
  const double missing = json.missing();
  out.temperature = out.pressure = out.vapor_fraction = out.duty = missing;
  std::size_t offset = 0;
  return json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "flag") read = json.Integer(field, where, key, INT32_MIN, INT32_MAX, out.flag);
    else if (key == "temperature") read = json.Real(field, where, key, out.temperature);
    else if (key == "pressure") read = json.Real(field, where, key, out.pressure);
    else if (key == "vapor_fraction") read = json.Real(field, where, key, out.vapor_fraction);
    else if (key == "duty") read = json.Real(field, where, key, out.duty);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
}

bool ReadCurveProperty(ReadState& state, ondemand::value value, const std::string& where, CurveProperty& out,
                       std::size_t& values_offset) {
  JsonReader& json = state.json;
  std::size_t offset = 0, component_offset = 0;
  bool has_values = false;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "property") read = json.Text(field, where, key, out.property);
    else if (key == "substream") read = json.Text(field, where, key, out.substream);
    else if (key == "phase") read = json.Text(field, where, key, out.phase);
    else if (key == "component") {
      component_offset = json.OffsetOf(field);
      read = json.Text(field, where, key, out.component);
    } else if (key == "qualifier1") read = json.Text(field, where, key, out.qualifier1);
    else if (key == "qualifier2") read = json.Text(field, where, key, out.qualifier2);
    else if (key == "values") {
      values_offset = json.OffsetOf(field);
      read = json.Reals(field, where, key, out.values);
      has_values = read;
    } else if (key == "quantity") read = json.Text(field, where, key, out.quantity);
    else if (key == "units") read = json.Text(field, where, key, out.units);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (!has_values) return json.Missing(offset, where, "values");
  state.NeedComponent(out.component, component_offset);
  return true;
}

bool ReadCurve(ReadState& state, ondemand::value value, const std::string& where, Curve& out) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  std::vector<std::size_t> values_offsets;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "id") read = json.Id(field, where, key, kCurveIdWidth, out.id);
    else if (key == "property") read = json.Id(field, where, key, kCurvePropertyWidth, out.property);
    else if (key == "tag") read = json.Integer(field, where, key, INT32_MIN, INT32_MAX, out.tag);
    else if (key == "points") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        return ReadCurvePoint(state, item, where + ", point " + std::to_string(position), out.points.emplace_back());
      });
    } else if (key == "properties") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        return ReadCurveProperty(state, item, where + ", property " + std::to_string(position),
                                 out.properties.emplace_back(), values_offsets.emplace_back());
      });
    } else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.id.empty()) return json.Missing(offset, where, "id");
  if (out.property.empty()) return json.Missing(offset, where, "property");
  for (std::size_t i = 0; i < out.properties.size(); ++i)
    if (out.properties[i].values.size() != out.points.size())
      return json.Fail(values_offsets[i], Within(where) + "property " + std::to_string(i + 1) + " holds " +
                                              Count(out.properties[i].values.size(), "value", "values") +
                                              ", the curve has " + Count(out.points.size(), "point", "points"));
  return true;
}

bool ReadStageTable(ReadState& state, ondemand::value value, const std::string& where, StageTable& out) {
  JsonReader& json = state.json;
  std::size_t offset = 0;
  std::vector<std::size_t> row_offsets, row_lengths;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "fields") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        StageField stage_field;
        std::string item_where = where + ", field " + std::to_string(position);
        std::size_t item_offset = 0;
        bool item_ok = json.Object(item, item_where, item_offset, [&](std::string_view k, ondemand::value v) {
          bool r = true;
          if (k == "name") r = json.Text(v, item_where, k, stage_field.name);
          else if (k == "quantity") r = json.Text(v, item_where, k, stage_field.quantity);
          else if (k == "units") r = json.Text(v, item_where, k, stage_field.units);
          else return FieldOutcome::kUnknown;
          return r ? FieldOutcome::kRead : FieldOutcome::kFailed;
        });
        if (!item_ok) return false;
        if (stage_field.name.empty()) return json.Missing(item_offset, item_where, "name");
        out.fields.push_back(std::move(stage_field));
        return true;
      });
    } else if (key == "rows") {
      read = json.Array(field, where, key, [&](ondemand::value row, std::size_t) {
        row_offsets.push_back(json.OffsetOf(row));
        std::vector<double> reals;
        if (!json.Reals(row, where, key, reals)) return false;
        row_lengths.push_back(reals.size());
        out.values.insert(out.values.end(), reals.begin(), reals.end());
        return true;
      });
    } else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  out.rows = row_lengths.size();
  for (std::size_t i = 0; i < row_lengths.size(); ++i)
    if (row_lengths[i] != out.fields.size())
      return json.Fail(row_offsets[i], Within(where) + "row " + std::to_string(i + 1) + " holds " +
                                           Count(row_lengths[i], "value", "values") + ", the table has " +
                                           Count(out.fields.size(), "field", "fields"));
  return true;
}

bool ReadPipeEntry(ReadState& state, ondemand::value value, const std::string& where, PipeEntry& out) {
  JsonReader& json = state.json;
  out.inlet = out.outlet = json.missing();
  std::size_t offset = 0;
  bool reals = false, texts = false;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "name") read = json.Text(field, where, key, out.name);
    else if (key == "inlet") read = json.Real(field, where, key, out.inlet), reals = true;
    else if (key == "outlet") read = json.Real(field, where, key, out.outlet), reals = true;
    else if (key == "inlet_text") read = json.Text(field, where, key, out.inlet_text), texts = true;
    else if (key == "outlet_text") read = json.Text(field, where, key, out.outlet_text), texts = true;
    else if (key == "quantity") read = json.Text(field, where, key, out.quantity);
    else if (key == "units") read = json.Text(field, where, key, out.units);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.name.empty()) return json.Missing(offset, where, "name");
  if (reals == texts)
    return json.Fail(offset, Within(where) + "an entry holds \"inlet\" and \"outlet\" reals or \"inlet_text\" and "
                                             "\"outlet_text\", not both kinds and not neither");
  out.type = texts ? ValueType::kText : ValueType::kReal;
  if (texts) out.inlet = out.outlet = 0.0;
  return true;
}

bool ReadPipeComponent(ReadState& state, ondemand::value value, const std::string& where, PipeComponent& out,
                       std::size_t& component_offset) {
  JsonReader& json = state.json;
  out.inlet = out.outlet = json.missing();
  std::size_t offset = 0;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "component") {
      component_offset = json.OffsetOf(field);
      read = json.Id(field, where, key, kComponentIdWidth, out.component);
    } else if (key == "inlet") read = json.Real(field, where, key, out.inlet);
    else if (key == "outlet") read = json.Real(field, where, key, out.outlet);
    else if (key == "quantity") read = json.Text(field, where, key, out.quantity);
    else if (key == "units") read = json.Text(field, where, key, out.units);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  if (out.component.empty()) return json.Missing(offset, where, "component");
  state.NeedComponent(out.component, component_offset);
  return true;
}

}  // namespace

bool ReadCurves(ReadState& state, ondemand::value value, std::string_view block_where, Block& block) {
  JsonReader& json = state.json;
  std::vector<std::size_t> offsets;
  bool ok = json.Array(value, block_where, "curves", [&](ondemand::value item, std::size_t position) {
    offsets.push_back(json.OffsetOf(item));
    return ReadCurve(state, item, std::string(block_where) + ", curve " + std::to_string(position),
                     block.curves.emplace_back());
  });
  if (!ok) return false;
  for (std::size_t i = 0; i < block.curves.size(); ++i) {
    const Curve& curve = block.curves[i];
    if (!block.curve_index.emplace(CurveKey(curve.id, curve.property, curve.tag), i).second)
      return json.Fail(offsets[i], Within(block_where) + "the curve " + Named(curve.id) + " of " +
                                       Named(curve.property) + " with tag " + std::to_string(curve.tag) +
                                       " is listed twice");
  }
  return true;
}

bool ReadCompressor(ReadState& state, ondemand::value value, std::string_view block_where, Compressor& out) {
  JsonReader& json = state.json;
  std::string where = std::string(block_where) + ", its compressor data";
  std::size_t offset = 0;
  return json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    StageTable* table = key == "stages"         ? &out.stages
                        : key == "intercoolers" ? &out.intercoolers
                        : key == "performance"  ? &out.performance
                                                : nullptr;
    if (!table) return FieldOutcome::kUnknown;
    return ReadStageTable(state, field, std::string(block_where) + ", compressor " + std::string(key), *table)
               ? FieldOutcome::kRead
               : FieldOutcome::kFailed;
  });
}

bool ReadPipe(ReadState& state, ondemand::value value, std::string_view block_where, Pipe& out) {
  JsonReader& json = state.json;
  std::string where = std::string(block_where) + ", its pipe data";
  std::size_t offset = 0;
  std::vector<std::size_t> component_offsets;
  bool ok = json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "results") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        return ReadPipeEntry(state, item, std::string(block_where) + ", pipe result " + std::to_string(position),
                             out.results.emplace_back());
      });
    } else if (key == "components") {
      read = json.Array(field, where, key, [&](ondemand::value item, std::size_t position) {
        return ReadPipeComponent(state, item, std::string(block_where) + ", pipe component " + std::to_string(position),
                                 out.components.emplace_back(), component_offsets.emplace_back());
      });
    } else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
  if (!ok) return false;
  for (std::size_t i = 0; i < out.components.size(); ++i)
    if (!out.component_index.emplace(out.components[i].component, i).second)
      return json.Fail(component_offsets[i], Within(where) + "the component " + Named(out.components[i].component) +
                                                 " is listed twice");
  return true;
}

bool ReadExchanger(ReadState& state, ondemand::value value, std::string_view block_where, Exchanger& out) {
  JsonReader& json = state.json;
  std::string where = std::string(block_where) + ", its exchanger data";
  std::size_t offset = 0;
  return json.Object(value, where, offset, [&](std::string_view key, ondemand::value field) {
    bool read = true;
    if (key == "details") read = ReadRealEntries(state, field, block_where, key, out.details);
    else if (key == "hydraulics") read = ReadRealEntries(state, field, block_where, key, out.hydraulics);
    else if (key == "shell") read = ReadTypedEntries(state, field, block_where, key, false, out.shell);
    else if (key == "tube") read = ReadTypedEntries(state, field, block_where, key, false, out.tube);
    else if (key == "baffles") read = ReadTypedEntries(state, field, block_where, key, false, out.baffles);
    else if (key == "nozzles") read = ReadRealEntries(state, field, block_where, key, out.nozzles);
    else return FieldOutcome::kUnknown;
    return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
  });
}

bool ReadEquilibrium(ReadState& state, ondemand::value value, std::string_view block_where,
                     std::vector<EquilibriumEntry>& out) {
  JsonReader& json = state.json;
  std::unordered_set<std::string> seen;
  return json.Array(value, block_where, "equilibrium", [&](ondemand::value item, std::size_t position) {
    EquilibriumEntry entry;
    const double missing = json.missing();
    entry.f = entry.x = entry.y = entry.rk = entry.x2 = entry.rk2 = missing;
    std::string where = std::string(block_where) + ", equilibrium entry " + std::to_string(position);
    std::size_t offset = 0, component_offset = 0;
    bool ok = json.Object(item, where, offset, [&](std::string_view key, ondemand::value field) {
      bool read = true;
      double* real = key == "f"     ? &entry.f
                     : key == "x"   ? &entry.x
                     : key == "y"   ? &entry.y
                     : key == "rk"  ? &entry.rk
                     : key == "x2"  ? &entry.x2
                     : key == "rk2" ? &entry.rk2
                                    : nullptr;
      if (real) read = json.Real(field, where, key, *real);
      else if (key == "component") {
        component_offset = json.OffsetOf(field);
        read = json.Id(field, where, key, kComponentIdWidth, entry.component);
      } else return FieldOutcome::kUnknown;
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (entry.component.empty()) return json.Missing(offset, where, "component");
    if (!seen.insert(entry.component).second)
      return json.Fail(component_offset, Within(where) + "the component " + Named(entry.component) +
                                             " is listed twice");
    state.NeedComponent(entry.component, component_offset);
    out.push_back(std::move(entry));
    return true;
  });
}

}  // namespace corvane::toolkit::detail
