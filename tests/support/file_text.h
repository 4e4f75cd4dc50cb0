// Test support: the text of a whole file, as a test reads what a program or library wrote.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::testing {

// The whole content of a file, byte for byte ("" when it cannot be read).
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace corvane::testing
