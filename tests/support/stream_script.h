// Scripted stream routines of the toolkit (TKSINF, TKNSPR, TKSTRM, TKSPRP) for in-process tests.
//
//   ScriptedToolkit toolkit;                  // opening routines (tests/support/scripted_toolkit.h)
//   StreamScript& script = ScriptStreams(toolkit.table());
//   script.base = {{"MASSFLMX", "MIXED", "", "", 2.5, "kg/s"}};
//
// The routines serve the values of `script.stream` to a call for that stream, blank-padded in the
// toolkit's widths, and never write past the count they are given; any other stream has no values.
// The script is process-wide (the table holds plain C functions); one at a time.
#pragma once

#include <string>
#include <vector>

#include "outside/toolkit.h"

namespace corvane::testing {

struct BaseValue {
  std::string property, substream, component, qualifier;
  double value;
  std::string units;
};

struct PropertySetValue {
  std::string property, substream, phase, component, qualifier1, qualifier2;
  double value;
  std::string units;
};

struct StreamScript {
  std::string stream = "S1";
  std::vector<BaseValue> base;
  std::vector<PropertySetValue> properties;
  // The counts announced by TKSINF and TKNSPR, and those TKSTRM and TKSPRP return; -1 stands for
  // the number of scripted values.
  int announced_base = -1, returned_base = -1;
  int announced_properties = -1, returned_properties = -1;
  // Every call: "TKSINF <stream>", "TKNSPR <stream>", "TKSTRM <stream> <count> <widths>",
  // "TKSPRP <stream> <count> <widths>" with the stream trimmed and the widths of the text arrays
  // joined by ",".
  std::vector<std::string> calls;
};

// Resets the stream script and installs its routines into `table`.
StreamScript& ScriptStreams(outside::ToolkitTable& table);

}  // namespace corvane::testing
