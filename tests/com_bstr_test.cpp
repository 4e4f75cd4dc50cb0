// Automation strings and the UTF-8/UTF-16 conversions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com/bstr.h"

namespace {

std::uint32_t StoredByteLength(BSTR text) {
  std::uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - 4, 4);
  return bytes;
}

TEST(Bstr, HoldsItsByteLengthBeforeTheTextAndAZeroAfterIt) {
  const char16_t text[] = u"h\u00e9llo";
  BSTR b = SysAllocString(text);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(StoredByteLength(b), 10u);
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(b[5], u'\0');
  EXPECT_EQ(std::u16string(b, 5), u"h\u00e9llo");
  EXPECT_NE(static_cast<const void*>(b), static_cast<const void*>(text));
  SysFreeString(b);
}

TEST(Bstr, AllocatesByLengthKeepingEmbeddedZerosOrZeroFilled) {
  BSTR copied = SysAllocStringLen(u"a\0b", 3);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(SysStringLen(copied), 3u);
  EXPECT_EQ(com::BstrView(copied), std::u16string_view(u"a\0b", 3));
  EXPECT_EQ(copied[3], u'\0');
  SysFreeString(copied);

  BSTR zeros = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(StoredByteLength(zeros), 8u);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(zeros[i], u'\0') << i;
  SysFreeString(zeros);

  BSTR empty = SysAllocStringLen(u"xyz", 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  EXPECT_EQ(empty[0], u'\0');
  SysFreeString(empty);
}

TEST(Bstr, NullIsTheEmptyText) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(com::FromBstr(nullptr), "");
  EXPECT_TRUE(com::BstrView(nullptr).empty());
  com::Bstr none;
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(none.utf8(), "");
}

TEST(Bstr, LengthBeyondThePrefixIsRefused) {
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, OwnerFreesReplacesAndHandsOver) {
  com::Bstr a("first");
  EXPECT_EQ(a.utf8(), "first");
  EXPECT_EQ(a.size(), 5u);
  *a.out() = com::AllocBstr("second");  // the first text is freed by out()
  EXPECT_EQ(a.utf8(), "second");

  com::Bstr b(std::move(a));
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.utf8(), "second");

  com::Bstr c("third");
  c = std::move(b);
  EXPECT_EQ(c.utf8(), "second");

  BSTR raw = c.release();
  EXPECT_EQ(c.get(), nullptr);
  com::Bstr adopted = com::Bstr::Adopt(raw);
  EXPECT_EQ(adopted.utf8(), "second");
}

TEST(Bstr, AllocatesFromUtf8) {
  BSTR b = com::AllocBstr("\xE2\x82\xAC 5");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(com::BstrView(b), u"\u20AC 5");
  SysFreeString(b);

  BSTR empty = com::AllocBstr("");
  ASSERT_NE(empty, nullptr);  // an empty text, not a null one
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

struct Utf8Case {
  const char* label;
  std::string utf8;
  std::u16string utf16;
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, GivesTheCharactersOrOneReplacementPerBrokenUnit) {
  EXPECT_EQ(com::Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Decoding,
    ::testing::Values(
        Utf8Case{"empty", "", u""}, Utf8Case{"ascii", "Flow 12", u"Flow 12"},
        Utf8Case{"two_byte", "\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        Utf8Case{"three_byte", "\xE2\x82\xAC", u"\u20AC"},
        Utf8Case{"four_byte_pair", "\xF0\x9D\x84\x9E", u"\U0001D11E"},
        Utf8Case{"highest", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        Utf8Case{"embedded_zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        Utf8Case{"stray_continuation", "a\x80z", u"a\uFFFDz"},
        Utf8Case{"truncated_at_end", "a\xE2\x82", u"a\uFFFD"},
        Utf8Case{"truncated_before_ascii", "\xE2\x82" "A", u"\uFFFDA"},
        Utf8Case{"overlong_two_byte", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Utf8Case{"overlong_three_byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"above_range", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"never_valid_byte", "\xFF\xFE", u"\uFFFD\uFFFD"},
        Utf8Case{"latin1_not_utf8", "caf\xE9", u"caf\uFFFD"}),
    [](const auto& info) { return std::string(info.param.label); });

// The one UTF-8 check: the offset of the first byte that begins no well-formed sequence, inside
// ASCII runs of every length so that the word-at-a-time start meets it at every offset.
TEST(Utf8Check, FindsTheFirstByteThatBeginsNoWellFormedSequence) {
  struct Case {
    std::string text;
    std::size_t first_invalid;  // the size of the text when all is well formed
  };
  const Case cases[] = {
      {"", 0},
      {"Flow 12", 7},
      {"\xC3\xA9t\xC3\xA9", 5},
      {"\xF0\x9D\x84\x9E\xF4\x8F\xBF\xBF", 8},
      {std::string("a\0b", 3), 3},
      {"a\x80z", 1},
      {"a\xE2\x82", 1},
      {"\xE2\x82" "A", 0},
      {"\xC0\xAF", 0},
      {"ab\xE0\x80\xAF", 2},
      {"\xC3\xA9\xED\xA0\x80", 2},
      {"\xF4\x90\x80\x80", 0},
      {"\xFF\xFE", 0},
      {"caf\xE9", 3},
  };
  for (const Case& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      const std::string text = std::string(before, 'a') + c.text + "z";
      const std::size_t expected = before + c.first_invalid + (c.first_invalid == c.text.size() ? 1 : 0);
      EXPECT_EQ(com::FirstInvalidUtf8(text), expected) << ::testing::PrintToString(c.text) << " after " << before;
    }
  }
}

// The text of a BSTR checked as a BSTR: its prefix and terminator agree with `expected`.
::testing::AssertionResult HoldsText(BSTR b, const std::u16string& expected) {
  if (!b) return ::testing::AssertionFailure() << "null BSTR";
  if (StoredByteLength(b) != expected.size() * 2)
    return ::testing::AssertionFailure() << "prefix says " << StoredByteLength(b) << " bytes";
  if (b[expected.size()] != u'\0') return ::testing::AssertionFailure() << "no terminator";
  if (std::u16string_view(b, expected.size()) != expected) return ::testing::AssertionFailure() << "other text";
  return ::testing::AssertionSuccess();
}

// Each row also inside ASCII runs of every length around it, so that the word-at-a-time paths
// meet the row's bytes at every offset: each conversion gives the same characters.
TEST_P(Utf8Decoding, EveryConversionGivesTheSameCharactersAtEveryOffset) {
  com::BstrBuffer buffer;  // one buffer for every text: it grows and shrinks back
  for (std::size_t before = 0; before <= 17; ++before) {
    for (std::size_t after = 0; after <= 9; ++after) {
      const std::string utf8 = std::string(before, 'a') + GetParam().utf8 + std::string(after, 'z');
      const std::u16string expected = std::u16string(before, u'a') + GetParam().utf16 + std::u16string(after, u'z');
      SCOPED_TRACE(::testing::Message() << before << " before, " << after << " after");
      EXPECT_EQ(com::Utf16FromUtf8(utf8), expected);
      BSTR allocated = com::AllocBstr(utf8);
      EXPECT_TRUE(HoldsText(allocated, expected));
      SysFreeString(allocated);
      BSTR held = buffer.Set(utf8);
      EXPECT_TRUE(HoldsText(held, expected));
      BSTR again = buffer.Set(utf8);
      EXPECT_EQ(again, held) << "the same text is held in the same place";
    }
  }
}

TEST(BstrBuffer, ReusesItsBstrAndGrowsOnlyForLongerTexts) {
  com::BstrBuffer buffer;
  EXPECT_EQ(buffer.get(), nullptr);
  BSTR empty = buffer.Set("");
  EXPECT_TRUE(HoldsText(empty, u"")) << "an empty text, not a null one";

  BSTR first = buffer.Set("MASSFLMX");
  EXPECT_TRUE(HoldsText(first, u"MASSFLMX"));
  BSTR shorter = buffer.Set("SI");
  EXPECT_EQ(shorter, first);
  EXPECT_TRUE(HoldsText(shorter, u"SI"));
  EXPECT_EQ(SysStringLen(shorter), 2u);

  const std::string long_text(1000, 'x');
  BSTR longer = buffer.Set(long_text);
  EXPECT_TRUE(HoldsText(longer, std::u16string(1000, u'x')));
  EXPECT_EQ(buffer.get(), longer);
  EXPECT_EQ(buffer.Set("\xE2\x82\xAC"), longer) << "a shorter text fits where the longer one was";
  EXPECT_TRUE(HoldsText(buffer.get(), u"\u20AC"));

  com::BstrBuffer moved = std::move(buffer);
  EXPECT_EQ(buffer.get(), nullptr);
  EXPECT_TRUE(HoldsText(moved.get(), u"\u20AC"));
  EXPECT_TRUE(HoldsText(buffer.Set("again"), u"again")) << "a buffer moved from starts anew";
}

TEST(Utf16Encoding, PairsBecomeOneCharacterAndUnpairedSurrogatesAreReplaced) {
  EXPECT_EQ(com::Utf8FromUtf16(u"\u00e9\u20AC\U0001D11E"), "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");
  const char16_t lone_high[] = {u'a', 0xD834, u'b', 0};
  EXPECT_EQ(com::Utf8FromUtf16(lone_high), "a\xEF\xBF\xBD" "b");
  const char16_t lone_low[] = {0xDD1E, 0};
  EXPECT_EQ(com::Utf8FromUtf16(lone_low), "\xEF\xBF\xBD");
  const char16_t reversed[] = {0xDD1E, 0xD834, 0};
  EXPECT_EQ(com::Utf8FromUtf16(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
  const char16_t high_at_end[] = {u'x', 0xD834, 0};
  EXPECT_EQ(com::Utf8FromUtf16(high_at_end), "x\xEF\xBF\xBD");
}

TEST(Utf16Encoding, EveryCharacterRoundTrips) {
  std::u16string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c < 0x10000) {
      all.push_back(static_cast<char16_t>(c));
    } else {
      all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  const std::string utf8 = com::Utf8FromUtf16(all);
  // 128 one-byte, 1920 two-byte, 61440 three-byte (surrogates left out), 1048576 four-byte forms.
  EXPECT_EQ(utf8.size(), 128u + 1920u * 2 + 61440u * 3 + 1048576u * 4);
  EXPECT_EQ(com::Utf16FromUtf8(utf8), all);
}

TEST(Utf16Encoding, AsciiAndOtherTextsReadBackAtEveryLength) {
  for (std::size_t length = 0; length <= 20; ++length) {
    const std::u16string ascii(length, u'Q');
    EXPECT_EQ(com::Utf8FromUtf16(ascii), std::string(length, 'Q'));
    std::u16string mixed = ascii + u"\u00e9" + ascii;
    EXPECT_EQ(com::Utf8FromUtf16(mixed), std::string(length, 'Q') + "\xC3\xA9" + std::string(length, 'Q'));
  }
}

TEST(Utf16Encoding, BstrTextReadsAsUtf8) {
  com::Bstr b("Str\xC3\xB6m 1");
  EXPECT_EQ(com::FromBstr(b.get()), "Str\xC3\xB6m 1");
  EXPECT_EQ(b.size(), 7u);
}

}  // namespace
