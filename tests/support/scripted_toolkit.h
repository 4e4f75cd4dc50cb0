// A scripted toolkit for in-process tests: the opening, run-information and closing routines answer
// what the test's script says and record every call, so a test can check the exact call sequence.
//
//   ScriptedToolkit toolkit;                 // installs the table into outside::Toolkit()
//   toolkit.script().tkini2_status = 3;      // script a failure
//   toolkit.table().TKSIDS = &MyTKSIDS;      // add routines of your own, or null one to make it missing
//
// The script is process-wide (the table holds plain C functions); one ScriptedToolkit at a time.
#pragma once

#include <string>
#include <vector>

#include "outside/toolkit.h"

namespace corvane::testing {

struct OpeningScript {
  int results_open_status = 0;  // TKOPEN of unit 9
  int log_open_status = 0;      // TKOPEN of unit 24
  int tkini2_status = 0;
  int results_close_status = 0;  // TKCLFL of unit 9
  int log_close_status = 0;      // TKCLFL of unit 24
  std::string run_name = "RUN1";
  std::string run_date = "2026-11-30 14:02";
  std::string title = "Test run";
  int block_count = 0;
  int stream_count = 0;
  int component_count = 0;
  int extra_component_count = 0;

  // Every call, one line each: "TKOPEN 9 <path>", "TKOPEN 24 <path>",
  // "TKINI2 <units set> <properties path> <units path> <threshold>", "TKINFO", "TKTITL", "TKCOMP",
  // "TKCLOS 9 21 22 23", "TKCLFL 9", "TKCLFL 24". Paths and texts as passed, trimmed of blanks.
  std::vector<std::string> calls;
};

class ScriptedToolkit {
 public:
  ScriptedToolkit();
  ~ScriptedToolkit();
  ScriptedToolkit(const ScriptedToolkit&) = delete;
  ScriptedToolkit& operator=(const ScriptedToolkit&) = delete;

  OpeningScript& script();
  // The table in use; change its routines at will (it stays installed).
  outside::ToolkitTable& table() { return table_; }

 private:
  outside::ToolkitTable table_;
};

// The trimmed text of a blank-padded argument.
std::string ArgumentText(const char* text, int width);

}  // namespace corvane::testing
