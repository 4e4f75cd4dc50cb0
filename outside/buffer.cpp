#include "outside/buffer.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>

#include "com/codepage.h"

namespace corvane {

namespace {

// Appends `text` to the message being composed in `out`.
char* Put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }
char* Put(char* out, long long number) { return std::to_chars(out, out + 20, number).ptr; }

}  // namespace

void FailIndex(long long index, long long size) {
  // Composed in place: an index out of range is the failure raised most often (every index a
  // routine answers beyond what was sized), and this leaves nothing to destroy while it unwinds.
  constexpr std::string_view kHead = "Subscript out of range: index ", kMiddle = " of an array of ";
  char message[kHead.size() + kMiddle.size() + 2 * 20];
  char* end = Put(Put(Put(Put(message, kHead), index), kMiddle), size);
  Fail(FailureKind::IndexOutOfRange, std::string_view(message, static_cast<std::size_t>(end - message)));
}

void FillRecord(char* out, std::size_t width, std::string_view utf8) {
  const std::size_t n = com::ToCodePage(utf8, out, width);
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
