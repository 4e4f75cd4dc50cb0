#include "toolkit/text_position.h"

namespace corvane::toolkit {

TextPosition PositionOf(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  TextPosition position;
  for (std::size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++position.column;  // continuation bytes of a UTF-8 character do not count
    }
  }
  return position;
}

std::string LocatedMessage(std::string_view file, TextPosition position, std::string_view message) {
  return std::string(file) + ":" + std::to_string(position.line) + ":" + std::to_string(position.column) + ": " +
         std::string(message);
}

}  // namespace corvane::toolkit
