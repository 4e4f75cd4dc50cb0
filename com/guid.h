// GUIDs as text and back: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex when written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "com/types.h"

namespace com {

// Parses the braced registry form; hex digits of either case. Returns nothing for any other text.
CORVANE_EXPORT std::optional<GUID> ParseGuid(std::string_view text);

// The braced registry form with upper-case hex digits.
CORVANE_EXPORT std::string GuidText(const GUID& guid);

// A GUID from its braced text at compile time; malformed text does not compile.
consteval GUID MakeGuid(const char (&text)[39]) {
  auto hex = [](char c) -> unsigned {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    throw "not a hex digit";
  };
  auto field = [&](int from, int digits) -> unsigned long long {
    unsigned long long v = 0;
    for (int i = 0; i < digits; ++i) v = v * 16 + hex(text[from + i]);
    return v;
  };
  if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
      text[37] != '}')
    throw "not a braced GUID";
  GUID g{};
  g.Data1 = static_cast<std::uint32_t>(field(1, 8));
  g.Data2 = static_cast<std::uint16_t>(field(10, 4));
  g.Data3 = static_cast<std::uint16_t>(field(15, 4));
  g.Data4[0] = static_cast<std::uint8_t>(field(20, 2));
  g.Data4[1] = static_cast<std::uint8_t>(field(22, 2));
  for (int i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<std::uint8_t>(field(25 + 2 * i, 2));
  return g;
}

}  // namespace com
