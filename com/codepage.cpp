// Windows-1252 both ways: a table of each byte's UTF-8 form, and a switch for the way back.
#include "com/codepage.h"

#include <array>
#include <cstring>

#include "com/detail_utf8.h"

namespace com {
namespace {

// The characters of bytes 0x80 to 0x9F; the other bytes stand for the character of the same value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t CharacterOf(unsigned byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : byte;
}

// The UTF-8 form of one byte's character: at most three bytes.
struct Encoded {
  unsigned char length;
  char bytes[3];
};

constexpr std::array<Encoded, 256> MakeTable() {
  std::array<Encoded, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    const char32_t c = CharacterOf(byte);
    Encoded& e = table[byte];
    if (c < 0x80) {
      e.length = 1;
      e.bytes[0] = static_cast<char>(c);
    } else if (c < 0x800) {
      e.length = 2;
      e.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
      e.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      e.length = 3;
      e.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
      e.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      e.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return table;
}

constexpr std::array<Encoded, 256> kToUtf8 = MakeTable();

constexpr char kUnmappable = '?';

// The byte of one character, or kUnmappable when the code page has none.
char ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  switch (c) {
    case 0x0081: return '\x81';
    case 0x008D: return '\x8D';
    case 0x008F: return '\x8F';
    case 0x0090: return '\x90';
    case 0x009D: return '\x9D';
    case 0x20AC: return '\x80';
    case 0x201A: return '\x82';
    case 0x0192: return '\x83';
    case 0x201E: return '\x84';
    case 0x2026: return '\x85';
    case 0x2020: return '\x86';
    case 0x2021: return '\x87';
    case 0x02C6: return '\x88';
    case 0x2030: return '\x89';
    case 0x0160: return '\x8A';
    case 0x2039: return '\x8B';
    case 0x0152: return '\x8C';
    case 0x017D: return '\x8E';
    case 0x2018: return '\x91';
    case 0x2019: return '\x92';
    case 0x201C: return '\x93';
    case 0x201D: return '\x94';
    case 0x2022: return '\x95';
    case 0x2013: return '\x96';
    case 0x2014: return '\x97';
    case 0x02DC: return '\x98';
    case 0x2122: return '\x99';
    case 0x0161: return '\x9A';
    case 0x203A: return '\x9B';
    case 0x0153: return '\x9C';
    case 0x017E: return '\x9E';
    case 0x0178: return '\x9F';
    default: return kUnmappable;
  }
}

}  // namespace

void AppendFromCodePage(std::string& out, unsigned char byte) {
  const Encoded& e = kToUtf8[byte];
  out.append(e.bytes, e.length);
}

std::string FromCodePage(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t ascii = detail::AsciiPrefix(bytes.substr(pos));  // the same characters in UTF-8
    out.append(bytes.data() + pos, ascii);
    pos += ascii;
    if (pos == bytes.size()) break;
    AppendFromCodePage(out, static_cast<unsigned char>(bytes[pos++]));
  }
  return out;
}

std::string ToCodePage(std::string_view utf8) {
  std::string out(utf8.size(), '\0');  // one byte per character, and a character has one at least
  out.resize(ToCodePage(utf8, out.data(), out.size()));
  return out;
}

std::size_t ToCodePage(std::string_view utf8, char* out, std::size_t width) {
  std::size_t pos = 0, written = 0;
  while (pos < utf8.size() && written < width) {
    // The same bytes in the code page, as many as fit.
    const std::size_t ascii = detail::AsciiPrefix(utf8.substr(pos, width - written));
    std::memcpy(out + written, utf8.data() + pos, ascii);
    written += ascii;
    pos += ascii;
    if (pos == utf8.size() || written == width) break;
    const char32_t c = detail::DecodeUtf8(utf8, pos);
    out[written++] = c == detail::kInvalid ? kUnmappable : ByteOf(c);
  }
  return written;
}

bool InCodePage(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    pos += detail::AsciiPrefix(utf8.substr(pos));
    if (pos == utf8.size()) break;
    const char32_t c = detail::DecodeUtf8(utf8, pos);
    if (c == detail::kInvalid || ByteOf(c) == kUnmappable) return false;
  }
  return true;
}

}  // namespace com
