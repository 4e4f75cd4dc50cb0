// Finding the stream, block or component a caller names in a fixed-width ID field.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/records.h"
#include "toolkit/session.h"
#include "toolkit/status.h"
#include "toolkit/summary.h"

namespace corvane::toolkit {

// The item whose ID is the caller's field text (trimmed); null when the run has none.
const Stream* FindStream(const Summary& summary, const char* id, tk_width width);
const Block* FindBlock(const Summary& summary, const char* id, tk_width width);
// The position of a component in the run's component list; -1 when the run has none of that ID.
long FindComponent(const Summary& summary, std::string_view id);

// The block the caller names for `routine`, or null after logging why and setting the failing
// status (TK_NO_RESULTS before a successful TKINI2, TK_UNKNOWN_BLOCK for a block the run does not
// have). `status` may be null for a routine without one.
const Block* NamedBlock(const char* routine, const char* block, tk_width block_width, tk_int* status);

// Column `column` (from 1) of the block the caller names, or null after a failing status as
// NamedBlock's, or TK_UNKNOWN_ITEM for a column the block does not have (a null `column` names
// none). `status` may be null.
const ColumnData* NamedColumn(const char* routine, const char* block, tk_width block_width, const tk_int* column,
                              tk_int* status);

// The model data `part` of the block the caller names ("compressor data", say, as `what`), or null
// after a failing status as NamedBlock's, or TK_UNKNOWN_ITEM for a block without it. `status` may
// be null.
template <class Model>
const Model* NamedPart(const char* routine, const char* block, tk_width block_width, tk_int* status,
                       const std::optional<Model> Block::*part, std::string_view what) {
  const Block* found = NamedBlock(routine, block, block_width, status);
  if (!found) return nullptr;
  if (!(found->*part)) {
    Refuse(status, TK_UNKNOWN_ITEM, routine, "the block " + LogName(found->id) + " has no " + std::string(what));
    return nullptr;
  }
  return &*(found->*part);
}

}  // namespace corvane::toolkit
