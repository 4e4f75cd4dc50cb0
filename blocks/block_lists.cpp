// The keys the block procedures compose from fixed words, names and positions, and the checks and
// copies of texts they share.
#include <charconv>
#include <new>

#include "blocks/block_lists.h"

namespace corvane {

namespace {

// `head` + "(" + number + ")" + `tail`, sized once.
std::string Numbered(std::string_view head, long long number, std::string_view tail) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  std::string key;
  key.reserve(head.size() + 2 + static_cast<std::size_t>(written.ptr - digits) + tail.size());
  key.append(head);
  key.push_back('(');
  key.append(digits, written.ptr);
  key.push_back(')');
  key.append(tail);
  return key;
}

}  // namespace

std::string ColumnPrefix(long long column) {
  if (column <= 1) return {};
  return Numbered("SUBCOLUMN", column, ".");
}

std::string StageKey(std::string_view Prefix, long long stage, std::string_view Name) {
  std::string head;
  head.reserve(Prefix.size() + 5);
  head.append(Prefix);
  head.append("STAGE");
  std::string key = Numbered(head, stage, ".");
  key.append(Name);
  return key;
}

std::string NumberedKey(std::string_view Text, long long number) { return Numbered(Text, number, ""); }

long long CheckTableCells(long long cells, std::string_view what) {
  if (cells > kMaxTableCells) {
    std::string message = "Overflow: ";
    message += what;
    message += " count " + std::to_string(cells) + " exceeds " + std::to_string(kMaxTableCells);
    Fail(FailureKind::CounterOverflow, std::move(message));
  }
  return cells;
}

com::Bstr HeldCopy(std::string_view utf8) {
  com::Bstr copy(utf8);
  if (!copy.get()) throw std::bad_alloc();
  return copy;
}

}  // namespace corvane
