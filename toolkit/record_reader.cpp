#include "toolkit/record_reader.h"

namespace corvane::toolkit::detail {

std::string Join(std::string_view base, std::string_view label, std::size_t position) {
  std::string joined;
  joined.reserve(base.size() + label.size() + 8);
  if (!base.empty()) {
    joined += base;
    joined += ", ";
  }
  joined += label;
  if (position > 0) {
    joined += ' ';
    joined += std::to_string(position);
  }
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
