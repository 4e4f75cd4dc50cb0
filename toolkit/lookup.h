// Finding the stream, block or component a caller names in a fixed-width ID field.
#pragma once

#include "toolkit/records.h"
#include "toolkit/summary.h"

namespace corvane::toolkit {

// The item whose ID is the caller's field text (trimmed); null when the run has none.
const Stream* FindStream(const Summary& summary, const char* id, tk_width width);
const Block* FindBlock(const Summary& summary, const char* id, tk_width width);
// The position of a component in the run's component list; -1 when the run has none of that ID.
long FindComponent(const Summary& summary, std::string_view id);

}  // namespace corvane::toolkit
