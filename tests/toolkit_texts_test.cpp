// The texts of a summary file as the toolkit holds and serves them: the run's table of distinct
// texts, and texts and keys however the file writes them (plainly, with escapes, outside ASCII),
// which must read alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/codepage.h"
#include "toolkit/status.h"
#include "toolkit/testing/toolkit_session.h"
#include "toolkit/text_table.h"

namespace corvane::toolkit::testing {
namespace {

TEST(TextTable, EachDistinctTextIsHeldOnceUnderOneId) {
  TextTable table;
  EXPECT_EQ(table.Intern(""), kNoText);
  EXPECT_EQ(table[kNoText], "");
  const TextId kelvin = table.Intern("K");
  EXPECT_NE(kelvin, kNoText);
  EXPECT_EQ(table.Intern(std::string("K")), kelvin) << "the same text, another string";
  const TextId longer = table.Intern("a text of more than sixteen bytes, hashed in steps");
  EXPECT_NE(longer, kelvin);
  std::vector<TextId> ids;
  for (int i = 0; i < 5000; ++i) ids.push_back(table.Intern("C" + std::to_string(i)));  // the table grows
  for (int i = 0; i < 5000; ++i) {
    EXPECT_EQ(table.Intern("C" + std::to_string(i)), ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(table[ids[static_cast<std::size_t>(i)]], "C" + std::to_string(i));
  }
  EXPECT_EQ(table[kelvin], "K");
  EXPECT_EQ(table[longer], "a text of more than sixteen bytes, hashed in steps");
  EXPECT_EQ(table.size(), 5003u) << "the empty text, K, the long one and 5000 more";
}

// One stream with a base value and a property value, its keys and texts written by `text(s)` and
// `key(k)`.
template <class Text, class Key>
std::string RunWith(Text text, Key key) {
  auto field = [&](const char* k, const std::string& v) { return key(k) + ": " + text(v); };
  return "{" + key("format") + ": \"corvane-summary\", " + key("version") + ": 1, " + key("components") +
         ": [{\"id\": \"MEOH\"}, {\"id\": \"\xc3\x84THER\"}], " + key("streams") + ": [{\"id\": \"S1\", \"type\": \"MATERIAL\", " +
         key("values") + ": [{" + field("property", "MOLEFLOW") + ", " + field("substream", "MIXED") + ", " +
         field("component", "\xc3\x84THER") + ", \"value\": 1.5, " + field("units", "kmol/s \"dry\"") + "}], " +
         key("property_values") + ": [{" + field("property", "MUMX") + ", " + field("set", "THERMO") + ", " +
         field("phase", "VAPOR") + ", " + field("component", "MEOH") + ", \"value\": 2, " +
         field("units", "N\\sec") + "}]}]}";
}

// A JSON text of `utf8`: as written, escapes only where JSON needs them.
std::string Plain(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}
// Every ASCII character as \u00XX, the rest as written.
std::string Escaped(const std::string& utf8) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : utf8) {
    if (c < 0x80) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// What TKSTRM and TKSPRP write for S1.
std::vector<std::string> Served() {
  std::string id = testing::Padded("S1", 256);
  tk_int count = 1, status = -1;
  std::string names(4 * 16, '#'), texts(12, '#'), units(16, '#');
  double value = 0;
  TKSTRM(id.data(), 256, &count, names.data(), 16, &value, texts.data(), 12, units.data(), 16, &status);
  std::vector<std::string> served = Records(names, 16);
  served.push_back(units);
  std::string properties(12, '#'), substreams(8, '#'), phases(8, '#'), components(8, '#'), q1(4, '#'), q2(4, '#'),
      texts2(12, '#'), units2(16, '#');
  count = 1;
  TKSPRP(id.data(), 256, &count, properties.data(), 12, substreams.data(), 8, phases.data(), 8, components.data(), 8,
         q1.data(), 4, q2.data(), 4, &value, texts2.data(), 12, units2.data(), 16, &status);
  for (const std::string* record : {&properties, &phases, &components, &units2}) served.push_back(*record);
  return served;
}

TEST(SummaryTexts, TextsAndKeysReadAlikeHoweverTheFileWritesThem) {
  const std::vector<std::string> expected = {
      testing::Padded("MOLEFLOW", 16), testing::Padded("MIXED", 16), testing::Padded(com::ToCodePage("\xc3\x84THER"), 16),
      testing::Padded("", 16),         testing::Padded("kmol/s \"dry\"", 16), testing::Padded("MUMX", 12),
      testing::Padded("VAPOR", 8),     testing::Padded("MEOH", 8),       testing::Padded("N\\sec", 16)};
  auto plain_key = [](const char* k) { return Plain(k); };
  auto escaped_key = [](const char* k) { return Escaped(k); };
  struct Case {
    const char* name;
    std::string run;
  };
  const Case cases[] = {
      {"plain", RunWith(Plain, plain_key)},
      {"texts escaped", RunWith(Escaped, plain_key)},
      {"keys escaped", RunWith(Plain, escaped_key)},
      {"both escaped", RunWith(Escaped, escaped_key)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitSession session;
    ASSERT_EQ(session.Read(c.run), TK_OK) << session.Reason() << "\n" << c.run;
    EXPECT_EQ(Served(), expected);
  }
}

TEST(SummaryTexts, AControlCharacterInAKeyOrATextIsRefusedWhereItIs) {
  struct Case {
    const char* name;
    std::string run;
    std::string reason;
  };
  const std::string head = "{\"format\": \"corvane-summary\", \"version\": 1, \"streams\": [{\"id\": \"S1\", ";
  const Case cases[] = {
      {"in a key", head + "\"ty\tpe\": \"MATERIAL\"}]}", "1:73"},
      {"in a text", head + "\"type\": \"MATE\tRIAL\"}]}", "1:83"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolkitSession session;
    EXPECT_EQ(session.Read(c.run), TK_SUMMARY_INVALID);
    EXPECT_NE(session.Reason().find(c.reason), std::string::npos) << session.Reason();
  }
}

}  // namespace
}  // namespace corvane::toolkit::testing
