#include "tests/support/inventory_script.h"

#include <algorithm>
#include <cstring>

#include "tests/support/scripted_toolkit.h"

namespace corvane::testing {

namespace {

InventoryScript g_inventory;

// Writes `text` into the record at `out`, cut to `width` bytes and padded with blanks.
void PutRecord(char* out, int width, const std::string& text) {
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::memcpy(out, text.data(), n);
  std::memset(out + n, ' ', static_cast<std::size_t>(width) - n);
}

// Fills at most `room` records of `records` from `texts`, each read by `field`.
template <class T, class Field>
void PutRecords(char* records, int width, int room, const std::vector<T>& texts, Field field) {
  const int n = std::min<int>(room, static_cast<int>(texts.size()));
  for (int i = 0; i < n; ++i) PutRecord(records + static_cast<std::ptrdiff_t>(i) * width, width, field(texts[i]));
}

int Returned(int scripted, std::size_t listed) { return scripted >= 0 ? scripted : static_cast<int>(listed); }

void ListItems(const char* routine, tk_int* count, char* names, tk_width names_width, char* types,
               tk_width types_width, tk_int* status, const std::vector<ScriptedItem>& items, int returned) {
  g_inventory.calls.push_back(std::string(routine) + " " + std::to_string(*count));
  PutRecords(names, names_width, *count, items, [](const ScriptedItem& item) { return item.name; });
  PutRecords(types, types_width, *count, items, [](const ScriptedItem& item) { return item.type; });
  *count = Returned(returned, items.size());
  *status = 0;
}

void TKSIDS(tk_int* count, char* names, tk_width names_width, char* types, tk_width types_width, tk_int* status) {
  ListItems("TKSIDS", count, names, names_width, types, types_width, status, g_inventory.streams,
            g_inventory.returned_streams);
}

void TKBIDS(tk_int* count, char* names, tk_width names_width, char* types, tk_width types_width, tk_int* status) {
  ListItems("TKBIDS", count, names, names_width, types, types_width, status, g_inventory.blocks,
            g_inventory.returned_blocks);
}

const std::string& Same(const std::string& text) { return text; }

void TKCIDS(tk_int* count, tk_int* extra_count, char* ids, tk_width ids_width, char* extra_ids,
            tk_width extra_ids_width) {
  g_inventory.calls.push_back("TKCIDS " + std::to_string(*count) + " " + std::to_string(*extra_count));
  PutRecords(ids, ids_width, *count, g_inventory.component_ids, Same);
  PutRecords(extra_ids, extra_ids_width, *extra_count, g_inventory.extra_ids, Same);
  *count = Returned(g_inventory.returned_components, g_inventory.component_ids.size());
  *extra_count = Returned(g_inventory.returned_extra, g_inventory.extra_ids.size());
}

void TKALIS(tk_int* count, char* ids, tk_width ids_width, char* aliases, tk_width aliases_width, tk_int* status) {
  g_inventory.calls.push_back("TKALIS " + std::to_string(*count) + " " +
                              (*count > 0 ? ArgumentText(ids, ids_width) : std::string()));
  PutRecords(aliases, aliases_width, *count, g_inventory.aliases, Same);
  *count = Returned(g_inventory.returned_aliases, g_inventory.aliases.size());
  *status = 0;
}

const ScriptedBlockStreams* Find(const char* block, tk_width width) {
  auto found = g_inventory.block_streams.find(ArgumentText(block, width));
  return found == g_inventory.block_streams.end() ? nullptr : &found->second;
}

std::string Counted(const char* routine, const char* block, tk_width width, const tk_int* inlets,
                    const tk_int* outlets) {
  return std::string(routine) + " " + ArgumentText(block, width) + " " + std::to_string(*inlets) + " " +
         std::to_string(*outlets);
}

void TKCNTN(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count, tk_int* status) {
  g_inventory.calls.push_back("TKCNTN " + ArgumentText(block, block_width));
  const ScriptedBlockStreams* streams = Find(block, block_width);
  if (!streams) {
    *inlet_count = 0;
    *outlet_count = 0;
    *status = 1;
    return;
  }
  *inlet_count = Returned(streams->counted_inlets, streams->inlets.size());
  *outlet_count = Returned(streams->counted_outlets, streams->outlets.size());
  *status = streams->counts_status;
}

void TKCNCT(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count, char* inlet_names,
            tk_width inlet_names_width, char* inlet_types, tk_width inlet_types_width, char* outlet_names,
            tk_width outlet_names_width, char* outlet_types, tk_width outlet_types_width, tk_int* status) {
  g_inventory.calls.push_back(Counted("TKCNCT", block, block_width, inlet_count, outlet_count));
  const ScriptedBlockStreams* streams = Find(block, block_width);
  if (!streams) {
    *status = 1;
    return;
  }
  auto name = [](const ScriptedEnd& end) { return end.name; };
  auto type = [](const ScriptedEnd& end) { return end.type; };
  PutRecords(inlet_names, inlet_names_width, *inlet_count, streams->inlets, name);
  PutRecords(inlet_types, inlet_types_width, *inlet_count, streams->inlets, type);
  PutRecords(outlet_names, outlet_names_width, *outlet_count, streams->outlets, name);
  PutRecords(outlet_types, outlet_types_width, *outlet_count, streams->outlets, type);
  *inlet_count = Returned(streams->connected_inlets, streams->inlets.size());
  *outlet_count = Returned(streams->connected_outlets, streams->outlets.size());
  *status = 0;
}

void PutIntegers(tk_int* out, int room, std::size_t listed, int value) {
  const int n = std::min<int>(room, static_cast<int>(listed));
  for (int i = 0; i < n; ++i) out[i] = value;
}

void TKPORT(char* block, tk_width block_width, tk_int* inlet_count, tk_int* outlet_count, char* inlet_ports,
            tk_width inlet_ports_width, tk_int* inlet_first, tk_int* inlet_second, char* outlet_ports,
            tk_width outlet_ports_width, tk_int* outlet_first, tk_int* outlet_second, tk_int* status) {
  g_inventory.calls.push_back(Counted("TKPORT", block, block_width, inlet_count, outlet_count));
  const ScriptedBlockStreams* streams = Find(block, block_width);
  if (!streams) {
    *status = 1;
    return;
  }
  auto port = [](const ScriptedEnd& end) { return end.port; };
  PutRecords(inlet_ports, inlet_ports_width, *inlet_count, streams->inlets, port);
  PutRecords(outlet_ports, outlet_ports_width, *outlet_count, streams->outlets, port);
  PutIntegers(inlet_first, *inlet_count, streams->inlets.size(), streams->port_first);
  PutIntegers(inlet_second, *inlet_count, streams->inlets.size(), streams->port_second);
  PutIntegers(outlet_first, *outlet_count, streams->outlets.size(), streams->port_first);
  PutIntegers(outlet_second, *outlet_count, streams->outlets.size(), streams->port_second);
  *inlet_count = Returned(streams->ported_inlets, streams->inlets.size());
  *outlet_count = Returned(streams->ported_outlets, streams->outlets.size());
  *status = streams->ports_status;
}

}  // namespace

ScriptedBlockStreams Streams(std::vector<ScriptedEnd> inlets, std::vector<ScriptedEnd> outlets) {
  ScriptedBlockStreams streams;
  streams.inlets = std::move(inlets);
  streams.outlets = std::move(outlets);
  return streams;
}

InventoryScript& ScriptInventory(outside::ToolkitTable& table) {
  g_inventory = InventoryScript{};
  table.TKSIDS = &TKSIDS;
  table.TKBIDS = &TKBIDS;
  table.TKCIDS = &TKCIDS;
  table.TKALIS = &TKALIS;
  table.TKCNTN = &TKCNTN;
  table.TKCNCT = &TKCNCT;
  table.TKPORT = &TKPORT;
  return g_inventory;
}

}  // namespace corvane::testing
