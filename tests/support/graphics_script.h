// A scripted graphics library for in-process tests: each routine answers what the test's script
// says and records its call, so a test can check the exact calls and arguments.
//
//   ScriptedGraphics graphics;                  // installs the table into outside::Graphics()
//   graphics.script().data_status = 13;         // script a failure
//   graphics.table().BGRFreeData = nullptr;     // make a routine missing
//
// The script is process-wide (the table holds plain C functions); one ScriptedGraphics at a time.
// Declare it before any reader it serves: a reader closes its drawing through it when destroyed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outside/graphics.h"

namespace corvane::testing {

struct ScriptedSegment {
  bgr_short status = BGR_OK;
  BGRLineRecord line{};
};

struct GraphicsScript {
  bgr_short data_status = BGR_OK;  // BGRGetData's answer
  // Flowsheet records by index; an index without one answers 0.
  std::vector<std::optional<BGRFlowsheetRecord>> flowsheets;
  // BGRGetNumberOfFlowsheets' answer; the number of flowsheet records when not set.
  std::optional<bgr_short> flowsheet_count;
  std::map<std::string, BGRBlockRecord> blocks;    // by ID bytes; others answer BGR_NOT_FOUND
  std::map<std::string, BGRStreamRecord> streams;  // by ID bytes; others answer BGR_NOT_FOUND
  // Segments by (line reference, index); others answer BGR_NO_SEGMENT.
  std::map<std::pair<bgr_short, bgr_short>, ScriptedSegment> segments;
  // The bytes BGRGetVQIconName writes at the start of its buffer (at most BGR_ICON_WIDTH).
  std::string host_icon;

  // What BGRGetVQIconName was last handed: the two texts and the buffer as it came in.
  std::string icon_call_type, icon_call_icon, icon_call_buffer;

  // Every call, one line each: "BGRGetData <file> <layout>", "BGRFreeData",
  // "BGRGetNumberOfFlowsheets", "BGRGetFlowsheet <index>", "BGRGetBlockGraphic <id>",
  // "BGRGetVQIconName <type> <icon>", "BGRGetStreamGraphic <id>",
  // "BGRGetStreamLine <reference> <index>". Appended to `log` when set, else to `calls`.
  std::vector<std::string> calls;
  std::vector<std::string>* log = nullptr;
};

class ScriptedGraphics {
 public:
  ScriptedGraphics();
  ~ScriptedGraphics();
  ScriptedGraphics(const ScriptedGraphics&) = delete;
  ScriptedGraphics& operator=(const ScriptedGraphics&) = delete;

  GraphicsScript& script();
  // The table in use; change its routines at will (it stays installed).
  outside::GraphicsTable& table() { return table_; }

 private:
  outside::GraphicsTable table_;
};

// Records filled the way the library fills them: zero bytes, then the given fields.
BGRFlowsheetRecord FlowsheetRecord(const std::string& name_bytes);
BGRBlockRecord BlockRecord(float x, float y, float scale, bgr_short orientation, float label_x, float label_y,
                           const std::string& icon_bytes);
BGRStreamRecord StreamRecord(float x, float y, bgr_short segment_count, bgr_short line_reference);

}  // namespace corvane::testing
