#include "toolkit/record_reader.h"

#include <charconv>

namespace corvane::toolkit::detail {

void JoinInto(std::string& joined, std::string_view base, std::string_view label, std::size_t position) {
  joined.clear();
  if (!base.empty()) {
    joined += base;
    joined += ", ";
  }
  joined += label;
  if (position > 0) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, position);
    joined.push_back(' ');
    joined.append(digits, end);
  }
}

std::string Join(std::string_view base, std::string_view label, std::size_t position) {
  std::string joined;
  JoinInto(joined, base, label, position);
  return joined;
}

const FieldSites::Noted& FieldSites::Of(std::size_t row) const {
  static const Noted kNothing;
  for (const Noted& n : noted)
    if (n.row == row) return n;
  return kNothing;
}

FieldSites::Noted& FieldSites::Note(std::size_t row) {
  for (Noted& n : noted)
    if (n.row == row) return n;
  noted.push_back(Noted{row, {}, {}, {}});
  return noted.back();
}

}  // namespace corvane::toolkit::detail
