// Windows-1252 to and from UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "com/bstr.h"
#include "com/codepage.h"

namespace {

// The size check catches what the round trip alone could miss: a byte decoded to several
// characters might still convert back to itself.
TEST(CodePage, EveryByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = com::FromCodePage(one);
    EXPECT_EQ(com::ToCodePage(utf8), one) << "byte " << byte;
    EXPECT_EQ(com::Utf16FromUtf8(utf8).size(), 1u) << "byte " << byte;
  }
}

// Single bytes cannot show a fault that needs neighbours. Here byte 0 stands first, so a
// conversion that stopped at a terminator would return an empty string and fail.
TEST(CodePage, AllBytesAtOnceRoundTrip) {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) bytes.push_back(static_cast<char>(byte));
  EXPECT_EQ(com::ToCodePage(com::FromCodePage(bytes)), bytes);
}

// The byte is unsigned so that values from 0x80 up print as positive numbers in a failure message;
// the casts below turn it into char. One char16_t is enough, since each character in the table
// fits in a single UTF-16 unit.
struct Mapping {
  unsigned char byte;
  char16_t character;
};

TEST(CodePage, BytesStandForTheirCharacters) {
  // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the control characters of the same value, which
  // is what lets every byte round trip.
  const Mapping table[] = {
      {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
      {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6},
      {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D},
      {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161},
      {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D}, {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0},
      {0xB0, 0x00B0}, {0xC4, 0x00C4}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Mapping& m : table) {
    const std::string one(1, static_cast<char>(m.byte));
    EXPECT_EQ(com::Utf16FromUtf8(com::FromCodePage(one)), std::u16string(1, m.character)) << int{m.byte};
    EXPECT_EQ(com::ToCodePage(com::Utf8FromUtf16(std::u16string(1, m.character))), one) << int{m.byte};
  }
}

TEST(CodePage, CharactersOutsideBecomeQuestionMarks) {
  const std::pair<std::string, std::string> table[] = {
      {"\xCE\xA9", "?"},                      // Greek capital omega
      {"\xF0\x9D\x84\x9E", "?"},              // a character beyond the basic plane
      {"\xC2\x80", "?"},                      // U+0080: byte 0x80 stands for the euro sign
      {"\xC2\x9F", "?"},                      // U+009F: byte 0x9F stands for Y with diaeresis
      {"\xE2\x82\xAC" "5", "\x80" "5"},       // the euro sign has its byte
      {"Temp \xC2\xB0" "C", "Temp \xB0" "C"},  // the degree sign has its byte
      {"Temperature of the feed \xC2\xB0" "C at the inlet", "Temperature of the feed \xB0" "C at the inlet"},
      {"A long plain text, then \xCE\xA9 and more", "A long plain text, then ? and more"},
      {"\xFF", "?"},                          // invalid UTF-8
      {"a\xC3", "a?"},                        // truncated UTF-8
      {"\xE0\x80\xAF", "???"},                // overlong form: one mark per broken unit
      {"", ""},
  };
  for (const auto& [utf8, bytes] : table) {
    EXPECT_EQ(com::ToCodePage(utf8), bytes) << utf8;
    // InCodePage must agree with a real round trip. Omega becomes "?", which converts back to "?"
    // and not to omega, so the answer is false. The euro sign comes back as the same three bytes,
    // so it is true, as it is for empty text.
    EXPECT_EQ(com::InCodePage(utf8), com::FromCodePage(bytes) == utf8) << "exactly when it converts back: " << utf8;
    // Into a field of any width: the leading characters that fit, and not a byte beyond.
    for (std::size_t width = 0; width <= bytes.size() + 1; ++width) {
      // The field has one '#' more than the width passed on, so a write one byte too far lands in
      // owned memory and shows. With "\x80" "5" and width 1, the field must end as "\x80#".
      std::string field(width + 1, '#');
      const std::size_t written = com::ToCodePage(utf8, field.data(), width);
      EXPECT_EQ(field.substr(0, written), bytes.substr(0, width)) << utf8 << " in " << width;
      EXPECT_EQ(field.substr(written), std::string(width + 1 - written, '#')) << utf8 << " in " << width;
    }
  }
  EXPECT_TRUE(com::InCodePage("plain?.json")) << "a question mark of its own is a character of the code page";
}

TEST(CodePage, AppendsOneByteAtATime) {
  std::string out = "x";
  com::AppendFromCodePage(out, 0x80);
  com::AppendFromCodePage(out, 'y');
  com::AppendFromCodePage(out, 0xE9);
  com::AppendFromCodePage(out, 0x00);
  // The length is given because the text ends in a zero byte that the constructor would otherwise
  // drop: 1 + 3 + 1 + 2 + 1 = 8 bytes.
  EXPECT_EQ(out, std::string("x\xE2\x82\xACy\xC3\xA9\0", 8));
  EXPECT_EQ(com::FromCodePage("Caf\xE9 \x93ok\x94"), "Caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D");
}

}  // namespace
