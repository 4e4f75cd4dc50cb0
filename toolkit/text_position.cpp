#include "toolkit/text_position.h"

#include <cstring>

namespace corvane::toolkit {

TextPosition PositionOf(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  TextPosition position;
  const char* line = text.data();
  const char* const end = text.data() + offset;
  while (line < end) {
    const void* feed = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
    if (!feed) break;
    ++position.line;
    line = static_cast<const char*>(feed) + 1;
  }
  // A byte order mark at the start takes no column.
  if (line == text.data() && offset >= kByteOrderMark.size() && text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    line += kByteOrderMark.size();
  for (; line < end; ++line)  // continuation bytes of a UTF-8 character do not count
    if ((static_cast<unsigned char>(*line) & 0xC0) != 0x80) ++position.column;
  return position;
}

std::string LocatedMessage(std::string_view file, TextPosition position, std::string_view message) {
  return std::string(file) + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) + ": " +
         std::string(message);
}

}  // namespace corvane::toolkit
