#include "outside/buffer.h"

#include <cstring>

#include "com/codepage.h"

namespace corvane {

void FailIndex(long long index, long long size) {
  Fail(FailureKind::IndexOutOfRange, "Subscript out of range: index " + std::to_string(index) +
                                         " of an array of " + std::to_string(size));
}

void FillRecord(char* out, std::size_t width, std::string_view utf8) {
  std::string bytes = com::ToCodePage(utf8);
  std::size_t n = bytes.size() < width ? bytes.size() : width;
  std::memcpy(out, bytes.data(), n);
  std::memset(out + n, ' ', width - n);
}

}  // namespace corvane
