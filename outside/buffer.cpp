#include "outside/buffer.h"

#include <climits>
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

bool FitsRecord(std::string_view utf8, std::size_t width) {
  return com::InCodePage(utf8) && com::ToCodePage(utf8).size() <= width;
}

int CheckCount16(long long count, std::string_view what) {
  if (count > kMaxCount16) {
    std::string message = "Overflow: ";
    message += what;
    message += " count ";
    message += std::to_string(count);
    message += " exceeds 32767";
    Fail(FailureKind::CounterOverflow, std::move(message));
  }
  return count < INT_MIN ? INT_MIN : static_cast<int>(count);
}

ListSize::ListSize(long long announced, std::string_view what, int spare)
    : what_(what), announced_(announced > 0 ? CheckCount16(announced, what) : 0) {
  const long long entries = static_cast<long long>(announced_) + spare;
  entries_ = entries > 0 ? entries : 1;
}

int ListSize::Rows(long long count) const {
  if (count > entries_) FailIndex(count, entries_);
  return count < 0 ? 0 : CheckCount16(count, what_);
}

int ListSize::Filled(long long count) const {
  const int rows = Rows(count);
  return rows < announced_ ? rows : announced_;
}

}  // namespace corvane
