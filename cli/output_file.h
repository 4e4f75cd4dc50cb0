// Writing the program's output so that a failure never leaves a half-written file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::cli {

// Writes `content` to a new temporary file in the folder of `path`, then renames it over `path`.
// Returns an empty text on success, else what went wrong (nothing is left behind then).
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace corvane::cli
