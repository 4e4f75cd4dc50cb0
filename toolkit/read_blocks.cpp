// The blocks of a summary file: IDs, model types, connections, generic results, and the model
// sections, each read by its own reader.
#include "toolkit/read_parts.h"

namespace corvane::toolkit::detail {

namespace {

bool ReadConnections(ReadState& state, ondemand::value value, const std::string& where, std::string_view field,
                     bool inlet, std::vector<Connection>& out) {
  JsonReader& json = state.json;
  return json.Array(value, where, field, [&](ondemand::value item, std::size_t position) {
    Connection connection;
    std::string item_where = where + ", " + std::string(inlet ? "inlet " : "outlet ") + std::to_string(position);
    std::size_t offset = 0, stream_offset = 0;
    bool ok = json.Object(item, item_where, offset, [&](std::string_view key, ondemand::value v) {
      bool read = true;
      if (key == "stream") {
        stream_offset = json.OffsetOf(v);
        read = json.Id(v, item_where, key, kStreamIdWidth, connection.stream);
      } else if (key == "port") read = json.Text(v, item_where, key, connection.port);
      else if (key == "port_number") read = json.Integer(v, item_where, key, INT32_MIN, INT32_MAX, connection.port_number);
      else if (key == "port_position")
        read = json.Integer(v, item_where, key, INT32_MIN, INT32_MAX, connection.port_position);
      else return FieldOutcome::kUnknown;
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (connection.stream.empty()) return json.Missing(offset, item_where, "stream");
    state.connections.push_back({state.summary.blocks.size(), inlet, out.size(), stream_offset});
    out.push_back(std::move(connection));
    return true;
  });
}

}  // namespace

bool ReadTypedEntries(ReadState& state, ondemand::value value, std::string_view where, std::string_view field,
                      bool with_components, std::vector<TypedEntry>& out) {
  JsonReader& json = state.json;
  std::string list_where = std::string(where) + ", " + std::string(field);
  return json.Array(value, where, field, [&](ondemand::value item, std::size_t position) {
    TypedEntry entry;
    std::string item_where = list_where + " entry " + std::to_string(position);
    std::size_t offset = 0;
    int slots = 0;
    bool ok = json.Object(item, item_where, offset, [&](std::string_view key, ondemand::value v) {
      bool read = true;
      if (key == "name") read = json.Text(v, item_where, key, entry.name);
      else if (key == "integer") {
        read = json.Integer(v, item_where, key, INT32_MIN, INT32_MAX, entry.integer);
        entry.type = ValueType::kInteger;
        ++slots;
      } else if (key == "real") {
        read = json.Real(v, item_where, key, entry.real);
        entry.type = ValueType::kReal;
        ++slots;
      } else if (key == "text") {
        read = json.Text(v, item_where, key, entry.text);
        entry.type = ValueType::kText;
        ++slots;
      } else if (key == "quantity") read = json.Text(v, item_where, key, entry.quantity);
      else if (key == "units") read = json.Text(v, item_where, key, entry.units);
      else if (key == "component" && with_components) {
        ondemand::json_type type;
        std::size_t at = json.OffsetOf(v);
        if (v.type().get(type) == simdjson::SUCCESS && type == ondemand::json_type::array) {
          std::vector<std::size_t> offsets;
          read = json.Ids(v, item_where, key, kComponentIdWidth, entry.components, &offsets);
          for (std::size_t i = 0; read && i < entry.components.size(); ++i)
            state.NeedComponent(entry.components[i], offsets[i]);
        } else {
          std::string component;
          read = json.Text(v, item_where, key, component);
          if (read && !component.empty()) {
            state.NeedComponent(component, at);
            entry.components.push_back(std::move(component));
          }
        }
      } else return FieldOutcome::kUnknown;
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (entry.name.empty()) return json.Missing(offset, item_where, "name");
    if (slots != 1)
      return json.Fail(offset, Within(item_where) + "an entry holds exactly one of \"integer\", \"real\" and \"text\"");
    out.push_back(std::move(entry));
    return true;
  });
}

bool ReadRealEntries(ReadState& state, ondemand::value value, std::string_view where, std::string_view field,
                     std::vector<RealEntry>& out) {
  JsonReader& json = state.json;
  std::string list_where = std::string(where) + ", " + std::string(field);
  return json.Array(value, where, field, [&](ondemand::value item, std::size_t position) {
    RealEntry entry;
    entry.value = json.missing();
    std::string item_where = list_where + " entry " + std::to_string(position);
    std::size_t offset = 0;
    bool ok = json.Object(item, item_where, offset, [&](std::string_view key, ondemand::value v) {
      bool read = true;
      if (key == "name") read = json.Text(v, item_where, key, entry.name);
      else if (key == "value") read = json.Real(v, item_where, key, entry.value);
      else if (key == "quantity") read = json.Text(v, item_where, key, entry.quantity);
      else if (key == "units") read = json.Text(v, item_where, key, entry.units);
      else return FieldOutcome::kUnknown;
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (entry.name.empty()) return json.Missing(offset, item_where, "name");
    out.push_back(std::move(entry));
    return true;
  });
}

bool ReadBlocks(ReadState& state, ondemand::value value) {
  JsonReader& json = state.json;
  return json.Array(value, "", "blocks", [&](ondemand::value item, std::size_t position) {
    Block block;
    std::string where = "block " + std::to_string(position);
    std::size_t offset = 0, id_offset = 0;
    bool ok = json.Object(item, where, offset, [&](std::string_view key, ondemand::value field) {
      bool read = true;
      if (key == "id") {
        id_offset = json.OffsetOf(field);
        read = json.Id(field, where, key, kBlockIdWidth, block.id);
        if (read) where = "block " + Named(block.id);
      } else if (key == "type") {
        std::size_t at = json.OffsetOf(field);
        read = json.Text(field, where, key, block.type);
        if (read && block.type.empty()) read = json.Fail(at, Within(where) + "\"type\" must not be empty");
      } else if (key == "inlets") read = ReadConnections(state, field, where, key, true, block.inlets);
      else if (key == "outlets") read = ReadConnections(state, field, where, key, false, block.outlets);
      else if (key == "results") read = ReadTypedEntries(state, field, where, key, true, block.results);
      else if (key == "column") read = ReadColumnModel(state, field, where, block.column.emplace());
      else if (key == "curves") read = ReadCurves(state, field, where, block);
      else if (key == "compressor") read = ReadCompressor(state, field, where, block.compressor.emplace());
      else if (key == "pipe") read = ReadPipe(state, field, where, block.pipe.emplace());
      else if (key == "exchanger") read = ReadExchanger(state, field, where, block.exchanger.emplace());
      else if (key == "equilibrium") read = ReadEquilibrium(state, field, where, block.equilibrium.emplace());
      else return FieldOutcome::kUnknown;
      return read ? FieldOutcome::kRead : FieldOutcome::kFailed;
    });
    if (!ok) return false;
    if (block.id.empty()) return json.Missing(offset, where, "id");
    if (block.type.empty()) return json.Missing(offset, where, "type");
    for (const TypedEntry& entry : block.results)
      block.result_component_fields = std::max(block.result_component_fields, entry.components.size());
    state.summary.blocks.push_back(std::move(block));
    state.block_offsets.push_back(id_offset);
    return true;
  });
}

}  // namespace corvane::toolkit::detail
