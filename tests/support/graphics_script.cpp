#include "tests/support/graphics_script.h"

#include <algorithm>
#include <cstring>

namespace corvane::testing {

namespace {

GraphicsScript g_script;

void Record(std::string line) { (g_script.log ? *g_script.log : g_script.calls).push_back(std::move(line)); }

std::string Text(const char* text) { return text ? std::string(text) : std::string("(null)"); }

bgr_short GetData(const char* file_name, bgr_int* layout) {
  Record("BGRGetData " + Text(file_name) + " " + std::to_string(layout ? *layout : -1));
  return g_script.data_status;
}

bgr_short FreeData() {
  Record("BGRFreeData");
  return BGR_OK;
}

bgr_short NumberOfFlowsheets() {
  Record("BGRGetNumberOfFlowsheets");
  return g_script.flowsheet_count.value_or(static_cast<bgr_short>(g_script.flowsheets.size()));
}

bgr_short GetFlowsheet(bgr_short index, BGRFlowsheetRecord* record) {
  Record("BGRGetFlowsheet " + std::to_string(index));
  if (index < 0 || static_cast<std::size_t>(index) >= g_script.flowsheets.size()) return 0;
  const auto& scripted = g_script.flowsheets[static_cast<std::size_t>(index)];
  if (!scripted) return 0;
  *record = *scripted;
  return 1;
}

bgr_short GetBlockGraphic(const char* block_id, BGRBlockRecord* record) {
  Record("BGRGetBlockGraphic " + Text(block_id));
  auto found = g_script.blocks.find(Text(block_id));
  if (found == g_script.blocks.end()) return BGR_NOT_FOUND;
  *record = found->second;
  return BGR_OK;
}

bgr_short GetVQIconName(const char* block_type, const char* icon_name, char* host_icon_name) {
  Record("BGRGetVQIconName " + Text(block_type) + " " + Text(icon_name));
  g_script.icon_call_type = Text(block_type);
  g_script.icon_call_icon = Text(icon_name);
  g_script.icon_call_buffer.assign(host_icon_name, BGR_ICON_WIDTH);
  std::memcpy(host_icon_name, g_script.host_icon.data(), std::min<std::size_t>(g_script.host_icon.size(), BGR_ICON_WIDTH));
  return BGR_OK;
}

bgr_short GetStreamGraphic(const char* stream_id, BGRStreamRecord* record) {
  Record("BGRGetStreamGraphic " + Text(stream_id));
  auto found = g_script.streams.find(Text(stream_id));
  if (found == g_script.streams.end()) return BGR_NOT_FOUND;
  *record = found->second;
  return BGR_OK;
}

bgr_short GetStreamLine(bgr_short line_reference, bgr_short segment, BGRLineRecord* record) {
  Record("BGRGetStreamLine " + std::to_string(line_reference) + " " + std::to_string(segment));
  auto found = g_script.segments.find({line_reference, segment});
  if (found == g_script.segments.end()) return BGR_NO_SEGMENT;
  if (found->second.status == BGR_OK) *record = found->second.line;
  return found->second.status;
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& bytes) {
  std::memcpy(field, bytes.data(), std::min(bytes.size(), N));
}

}  // namespace

ScriptedGraphics::ScriptedGraphics() {
  g_script = GraphicsScript{};
  table_.BGRGetData = &GetData;
  table_.BGRFreeData = &FreeData;
  table_.BGRGetNumberOfFlowsheets = &NumberOfFlowsheets;
  table_.BGRGetFlowsheet = &GetFlowsheet;
  table_.BGRGetBlockGraphic = &GetBlockGraphic;
  table_.BGRGetVQIconName = &GetVQIconName;
  table_.BGRGetStreamGraphic = &GetStreamGraphic;
  table_.BGRGetStreamLine = &GetStreamLine;
  outside::Graphics().UseTable(table_);
}

ScriptedGraphics::~ScriptedGraphics() {
  outside::Graphics().UseLibrary();
  g_script = GraphicsScript{};
}

GraphicsScript& ScriptedGraphics::script() { return g_script; }

BGRFlowsheetRecord FlowsheetRecord(const std::string& name_bytes) {
  BGRFlowsheetRecord record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(&record, name_bytes.data(), std::min(name_bytes.size(), sizeof record));
  return record;
}

BGRBlockRecord BlockRecord(float x, float y, float scale, bgr_short orientation, float label_x, float label_y,
                           const std::string& icon_bytes) {
  BGRBlockRecord record;
  std::memset(&record, 0, sizeof record);
  record.x = x;
  record.y = y;
  record.scale = scale;
  record.orientation = orientation;
  record.label_x = label_x;
  record.label_y = label_y;
  Put(record.icon_name, icon_bytes);
  return record;
}

BGRStreamRecord StreamRecord(float x, float y, bgr_short segment_count, bgr_short line_reference) {
  BGRStreamRecord record;
  std::memset(&record, 0, sizeof record);
  record.x = x;
  record.y = y;
  record.segment_count = segment_count;
  record.line_reference = line_reference;
  return record;
}

}  // namespace corvane::testing
