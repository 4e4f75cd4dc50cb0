// The few operating-system facts the component asks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com/types.h"

namespace com {

// The value of an environment variable; nothing when it is unset.
CORVANE_EXPORT std::optional<std::string> Environment(std::string_view name);

// True when `path` names an existing ordinary file: not a folder, device or socket, and not hidden
// (a base name starting with "."). A symbolic link counts by what it points at.
CORVANE_EXPORT bool OrdinaryFileExists(std::string_view path);

// The full path of the shared library (or program) that contains `address`; empty if unknown.
CORVANE_EXPORT std::string ModulePathOf(const void* address);

}  // namespace com
