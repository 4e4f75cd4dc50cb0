// Conversion between UTF-8 texts and the system's single-byte code page, Windows-1252.
//
// Every byte converts to one character (the five bytes that code page leaves undefined map to
// U+0081, U+008D, U+008F, U+0090 and U+009D, as the platform does), so FromCodePage never fails.
// A character without a byte in the code page becomes "?" in ToCodePage; invalid UTF-8 bytes too.
#pragma once

#include <string>
#include <string_view>

#include "com/types.h"

namespace com {

// Code-page bytes to UTF-8.
CORVANE_EXPORT std::string FromCodePage(std::string_view bytes);
// Appends the UTF-8 form of one code-page byte to `out`.
CORVANE_EXPORT void AppendFromCodePage(std::string& out, unsigned char byte);
// UTF-8 to code-page bytes, one byte per character.
CORVANE_EXPORT std::string ToCodePage(std::string_view utf8);
// The code-page bytes of as many leading characters of `utf8` as `width` bytes hold, written to
// `out`; answers how many were written (at most `width`, and all of them when `width` is at least
// utf8.size()).
CORVANE_EXPORT std::size_t ToCodePage(std::string_view utf8, char* out, std::size_t width);
// True when `utf8` is valid UTF-8 and every character of it has a byte in the code page, so that
// ToCodePage gives it back exactly (FromCodePage(ToCodePage(utf8)) == utf8).
CORVANE_EXPORT bool InCodePage(std::string_view utf8);

}  // namespace com
