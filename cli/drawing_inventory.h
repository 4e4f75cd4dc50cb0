// What a drawing file itself lists: its blocks with their model types and its streams with their
// kinds. `corvane draw` asks the reader about these when it has no run to list them.
#pragma once

#include <string>
#include <vector>

#include "cli/flowsheet_svg.h"
#include "cli/import_context.h"

namespace corvane::cli {

struct DrawingInventory {
  std::vector<ListedBlock> blocks;   // every flowsheet's, in the file's order; sub_id "1"
  std::vector<std::string> streams;  // likewise
  StreamKinds kinds;                 // every stream's kind, "MATERIAL" when the file names none
};

// Reads the IDs of the drawing file at `path` (docs/drawing-format.md). Only what it needs is
// read: whether the file is a valid drawing is for the graphics library to say. Returns false,
// with `problem` set, when the file cannot be read or is not JSON of that shape.
bool ReadDrawingInventory(const std::string& path, DrawingInventory& inventory, std::string& problem);

}  // namespace corvane::cli
