// The drawing of one backup file, held in memory in the records the library hands out.
//
// ParseDrawing reads the drawing format (docs/drawing-format.md) once and checks all of it: a
// drawing is either loaded whole, with every record already filled, or not at all. IDs, names and
// texts are kept in the system code page, the form callers look them up in.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bkpread/bkpread.h"

namespace corvane::bkpread {

// One entry of the drawing's icon table: blocks of `type` drawn with `icon` (any icon when
// `any_icon`) are shown with the host's `host_icon`.
struct IconRule {
  std::string type;  // upper case
  std::string icon;
  bool any_icon = false;
  std::string host_icon;
};

struct StreamLine {
  BGRStreamRecord record;
  std::vector<BGRLineRecord> segments;
};

struct Drawing {
  std::vector<BGRFlowsheetRecord> flowsheets;
  std::unordered_map<std::string, BGRBlockRecord> blocks;   // by block ID
  std::unordered_map<std::string, bgr_short> stream_lines;  // stream ID to its line reference
  std::vector<StreamLine> lines;                             // line reference r is lines[r - 1]
  std::vector<IconRule> icon_rules;                          // in the file's order
};

// Parses `json` (UTF-8) into `out`. Returns BGR_OK with `out` filled, or the first problem found
// (BGR_NOT_JSON, BGR_NOT_A_DRAWING, BGR_TEXT_TOO_LONG, BGR_TOO_MANY, BGR_DUPLICATE,
// BGR_WRONG_FLOWSHEET, BGR_OUT_OF_RANGE) with `out` in an unspecified state. Never throws except
// std::bad_alloc.
[[nodiscard]] bgr_short ParseDrawing(std::string_view json, Drawing& out);

// Reads the file at `path` (UTF-8) and parses it: BGR_CANNOT_READ when it is missing, not an
// ordinary file or unreadable, else as ParseDrawing.
[[nodiscard]] bgr_short LoadDrawing(const std::string& path, Drawing& out);

// Whether `id` lies in the flowsheet `flowsheet`: a top-level ID (no ".") in "Main", else an ID
// that is the flowsheet's name, ".", and a name without ".".
bool BelongsTo(std::string_view id, std::string_view flowsheet);

}  // namespace corvane::bkpread
