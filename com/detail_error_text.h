// Describing a failure inside the platform layer (not installed).
#pragma once

#include <string>

#include "com/types.h"

namespace com::detail {

// `hr` as "0x" and eight upper-case hex digits.
std::string HexCode(HRESULT hr);

// True when this thread holds an error object (which is left in place), so that a description
// a callee left is not replaced.
bool HasErrorInfo();

}  // namespace com::detail
