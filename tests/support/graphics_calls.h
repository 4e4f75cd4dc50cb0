// Test support: the graphics calls a host makes on a reader, each call's HRESULT expected to be
// S_OK (a test failure otherwise, and the call's answer still returned).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/vqmapper.h"

namespace corvane::testing {

// OpenGraphicsFile of `file`: the status it answered (-99 when it wrote none).
SHORT OpenDrawing(IVQMapperReader* reader, const std::string& file);

// The names FlowsheetIDs lists, in list order; nothing when it answers no list.
std::optional<std::vector<std::string>> FlowsheetNames(IVQMapperReader* reader);

}  // namespace corvane::testing
