// ASCII letter case, the one way the project upper-cases texts and compares them without regard to
// case: only the letters a to z change (to A to Z); every other byte or character, code-page and
// UTF-8 letters included ("é" stays "é"), is left as it is. Nothing here allocates except
// UpperAscii of a text, which raises std::bad_alloc when it cannot.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace com {

// `c` upper-cased when it is one of a to z.
template <class Char>
constexpr Char UpperAsciiChar(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

// `text` with a to z upper-cased.
inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAsciiChar(c);
  return upper;
}

// Whether `text` upper-cased is `upper` (which is given in upper case).
constexpr bool EqualsUpperAscii(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (UpperAsciiChar(text[i]) != upper[i]) return false;
  return true;
}

// Whether `a` and `b` are the same text when a to z and A to Z are not told apart.
template <class Char>
constexpr bool EqualNoCaseAscii(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAsciiChar(a[i]) != UpperAsciiChar(b[i])) return false;
  return true;
}

}  // namespace com
