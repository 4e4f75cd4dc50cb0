// ASCII letter case: only a to z and A to Z are changed or told apart, never a code-page or
// UTF-8 letter, never another character.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "com/ascii.h"

namespace {

TEST(Ascii, UpperCasesOnlyTheLettersAToZ) {
  EXPECT_EQ(com::UpperAscii(""), "");
  EXPECT_EQ(com::UpperAscii("connect"), "CONNECT");
  EXPECT_EQ(com::UpperAscii("Liquid_1 @[`{z"), "LIQUID_1 @[`{Z");
  EXPECT_EQ(com::UpperAscii("\xE9t\xE9"), "\xE9T\xE9") << "a code-page letter stays";
  EXPECT_EQ(com::UpperAscii("\xC3\xA9t\xC3\xA9"), "\xC3\xA9T\xC3\xA9") << "a UTF-8 letter stays";
  EXPECT_EQ(com::UpperAscii(std::string("a\0b", 3)), std::string("A\0B", 3));
  EXPECT_EQ(com::UpperAsciiChar(u'q'), u'Q');
  EXPECT_EQ(com::UpperAsciiChar(u'\u00e9'), u'\u00e9');
}

TEST(Ascii, ComparesWithTheUpperCaseForm) {
  EXPECT_TRUE(com::EqualsUpperAscii("mUmX", "MUMX"));
  EXPECT_TRUE(com::EqualsUpperAscii("", ""));
  EXPECT_FALSE(com::EqualsUpperAscii("MUMX ", "MUMX"));
  EXPECT_FALSE(com::EqualsUpperAscii("mumx", "mumx")) << "the second text is the upper-case form";
  EXPECT_FALSE(com::EqualsUpperAscii("\xE9", "\xC9"));
}

TEST(Ascii, ComparesWithoutRegardToCase) {
  using namespace std::string_view_literals;
  EXPECT_TRUE(com::EqualNoCaseAscii("Settings.CFG"sv, "settings.cfg"sv));
  EXPECT_TRUE(com::EqualNoCaseAscii(u"OpenResultsFile"sv, u"openresultsFILE"sv));
  EXPECT_FALSE(com::EqualNoCaseAscii("units"sv, "unit"sv));
  EXPECT_FALSE(com::EqualNoCaseAscii("[a]"sv, "{A}"sv)) << "brackets are no letters";
  EXPECT_FALSE(com::EqualNoCaseAscii(u"\u00e9"sv, u"\u00c9"sv));
}

}  // namespace
