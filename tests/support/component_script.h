// Scripted component routines of the toolkit (TKCIDS, TKCPRP, TKCASN) for in-process tests.
//
// The routines serve `ids` and `extra_ids` in the toolkit's widths and, per keyword, one value per
// listed component; they never write past the count they are given. The counts the reader keeps
// come from the opening script (OpeningScript::component_count and extra_component_count).
// Process-wide, one at a time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "outside/toolkit.h"

namespace corvane::testing {

struct ComponentScript {
  std::vector<std::string> ids;        // the first list (8 characters each)
  std::vector<std::string> extra_ids;  // the second list
  // Per keyword ("MW", "TB", "VSTD"), the values in the order of `ids`; a keyword not here leaves
  // the values as they were passed.
  std::map<std::string, std::vector<double>> properties;
  std::vector<std::string> cas_numbers;  // in the order of `ids` (12 characters each)
  // The count TKCIDS returns; -1 stands for the size of `ids`.
  int returned_count = -1;
  // Every call: "TKCIDS <count> <extra count>", "TKCPRP <keyword> <count>", "TKCASN <count>
  // <first id>", with the counts as passed in and texts trimmed.
  std::vector<std::string> calls;
};

// Resets the component script and installs its routines into `table`.
ComponentScript& ScriptComponents(outside::ToolkitTable& table);

}  // namespace corvane::testing
