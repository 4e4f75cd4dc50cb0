// Line and column of a byte offset in a text, for messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::toolkit {

struct TextPosition {
  std::size_t line = 1;    // from 1
  std::size_t column = 1;  // from 1, counted in characters of UTF-8 text
};

// The UTF-8 byte order mark a text may begin with; it takes no column.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The position of byte `offset` of `text`; an offset past the end is taken as the end. A byte
// order mark at the start takes no column.
TextPosition PositionOf(std::string_view text, std::size_t offset);

// "<file>:<line>:<column>: <message>".
std::string LocatedMessage(std::string_view file, TextPosition position, std::string_view message);

}  // namespace corvane::toolkit
