#include "tests/support/file_text.h"

#include <fstream>
#include <iterator>

namespace corvane::testing {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  try {
    return std::string(std::istreambuf_iterator<char>(in), {});
  } catch (const std::ios_base::failure&) {
    // A read that fails once open (a /proc file whose process has just gone) throws from the buffer.
    return "";
  }
}

}  // namespace corvane::testing
