// The reader's text and value helpers: records, cleaning, value text, scaling and IDs.
#include "reader/text.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "com/bstr.h"
#include "com/codepage.h"
#include "com/variant.h"
#include "outside/buffer.h"
#include "reader/identity.h"
#include "reader/text_digits.h"

namespace corvane {
namespace {

using namespace std::literals;

constexpr double kThreshold = 1e35;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What the C library writes for "%.15G" in the C locale, blanks trimmed.
std::string PrintfText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15G", value);
  return std::string(TrimBlanks(text));
}

// ---- TrimBlanks ----

TEST(TrimBlanks, RemovesOnlyBlanksAtBothEnds) {
  const struct {
    std::string_view text, expected;
  } cases[] = {
      {"  a b  ", "a b"}, {"a", "a"}, {"", ""}, {"    ", ""},
      {"\t a \t", "\t a \t"}, {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"}, {" \0 "sv, "\0"sv},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimBlanks(c.text), c.expected) << '"' << c.text << '"';
}

// ---- NameFromBytes ----

TEST(NameFromBytes, SkipsZeroBytesAndTrimsBlanks) {
  const struct {
    std::string_view record;
    std::string expected;
  } cases[] = {
      {"AB\0C    "sv, "ABC"},                 // a zero byte does not end the name
      {std::string_view("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), ""},
      {"            ", ""},                  // all blanks
      {"  B1            ", "B1"},
      {"\0\0 S1\0 \0"sv, "S1"},              // zeros and blanks mixed at both ends
      {"A \0B"sv, "A B"},                    // an inner blank stays
      {"A\0 \0B"sv, "A B"},
      {"\tA\t", "\tA\t"},                    // only code 32 is trimmed
      {"\xA0X\xA0", "\xC2\xA0X\xC2\xA0"},    // nor the no-break space
      {"\xE9t\xE9    ", "\xC3\xA9t\xC3\xA9"},  // code-page letters
      {"\x80 10", "\xE2\x82\xAC 10"},
      {"\x81", "\xC2\x81"},                  // an undefined byte keeps its own character
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameFromBytes(c.record), c.expected) << "record of " << c.record.size() << " bytes";
  }
}

TEST(NameFromBytes, ReadsAllZeroRecordsOfEveryWidthAsEmpty) {
  for (std::size_t width : {4, 8, 12, 16, 256}) {
    const std::string zeros(width, '\0');
    EXPECT_EQ(NameFromBytes(zeros), "") << width;
    const std::string blanks(width, ' ');
    EXPECT_EQ(NameFromBytes(blanks), "") << width;
  }
}

TEST(NameFromBytes, ConvertsEveryByteAsTheCodePageDoes) {
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == ' ') continue;
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(NameFromBytes(" " + one + " "), com::FromCodePage(one)) << "byte " << byte;
  }
}

TEST(NameFromBytes, ReadsARecordAsTheBufferHoldsIt) {
  Record<12> record = Record<12>::FromText("  COOLER ");
  record.bytes[9] = '\0';
  EXPECT_EQ(NameFromBytes(record.view()), "COOLER");
  const auto full = Record<16>::FromText("ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(NameFromBytes(full.view()), "ABCDEFGHIJKLMNOP");
}

// ---- ToStr16 ----

std::array<BYTE, 16> BytesOf(const Str16& record) {
  std::array<BYTE, 16> bytes;
  std::memcpy(bytes.data(), record.s16, bytes.size());
  return bytes;
}

std::array<BYTE, 16> Padded(std::string_view bytes) {
  std::array<BYTE, 16> padded{};
  std::memcpy(padded.data(), bytes.data(), bytes.size());
  return padded;
}

TEST(ToStr16, StoresTheFirstSixteenCharactersInTheCodePage) {
  const std::string block_id = "B1" + std::string(254, ' ');
  const std::string seventeen_accents = [] {
    std::string s;
    for (int i = 0; i < 17; ++i) s += "\xC3\xA9";
    return s;
  }();
  const struct {
    std::string text;
    std::array<BYTE, 16> expected;
  } cases[] = {
      {"BLOCK", Padded("BLOCK")},                                         // then eleven zeros
      {"ABCDEFGHIJKLMNOPQRST", Padded("ABCDEFGHIJKLMNOP")},               // 20 characters: 16 kept
      {"ABCDEFGHIJKLMNOP", Padded("ABCDEFGHIJKLMNOP")},
      {"", Padded("")},
      {block_id, Padded("B1              ")},                             // a padded ID keeps blanks
      {"RAD_PR2S", Padded("RAD_PR2S")},
      {"\xC3\xA9t\xC3\xA9", Padded("\xE9t\xE9")},                          // one byte per character
      {seventeen_accents, Padded(std::string(16, '\xE9'))},               // characters, not bytes
      {"\xE2\x82\xAC", Padded("\x80")},
      {"\xE6\x97\xA5\xE6\x9C\xAC", Padded("??")},                          // outside the code page
  };
  for (const auto& c : cases) EXPECT_EQ(BytesOf(ToStr16(c.text)), c.expected) << '"' << c.text << '"';
}

// ---- StripNull and StripHyphen ----

TEST(StripNull, CutsAtTheFirstZeroCharacter) {
  const struct {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"abc", "abc"}, {"\0abc"sv, ""}, {"ab\0cd\0"sv, "ab"}, {"", ""}, {"ab  \0"sv, "ab  "}, {"\0"sv, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripNull(c.text), c.expected);
}

TEST(StripHyphen, RemovesEveryHyphen) {
  const struct {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"A-B-C", "ABC"}, {"---", ""}, {"", ""}, {"TOTAL-WORK", "TOTALWORK"}, {"ABC", "ABC"},
      {"-\xC3\xA9-", "\xC3\xA9"}, {" - ", "  "}, {"A\xE2\x80\x93" "B", "A\xE2\x80\x93" "B"},  // an en dash stays
  };
  for (const auto& c : cases) EXPECT_EQ(StripHyphen(c.text), c.expected) << c.text;
}

// ---- Value text of reals ----

TEST(ValueTextOfReal, WritesFifteenSignificantDigits) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {2.5, "2.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {1e35, "1E+35"},
      {-1e35, "-1E+35"},
      {1e15, "1E+15"},                            // the first exponent of the exponent form
      {1e14, "100000000000000"},                  // the last plain one
      {999999999999999.0, "999999999999999"},
      {999999999999999.5, "1E+15"},               // rounding carries into the exponent
      {999999999999998.5, "999999999999998"},     // an exact halfway case goes to the even digit
      {100000000000000.5, "100000000000000"},
      {100000000000001.5, "100000000000002"},
      {99999999999999.95, "100000000000000"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {123456789012345678.0, "1.23456789012346E+17"},
      {0.1, "0.1"},
      {0.30000000000000004, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.99999999999999989, "1"},
      {0.15, "0.15"},
      {298.15, "298.15"},
      {101325.0, "101325"},
      {-7.0, "-7"},
      {0.0001, "0.0001"},                         // the last plain exponent below 1
      {9.9999999999999991e-05, "0.0001"},
      {0.000123456, "0.000123456"},
      {0.00001, "1E-05"},
      {2.5e-5, "2.5E-05"},
      {-1.5e-7, "-1.5E-07"},
      {1e100, "1E+100"},
      {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072E-308"},
      {1e-310, "9.99999999999997E-311"},          // subnormal
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {-std::numeric_limits<double>::denorm_min(), "-4.94065645841247E-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueText(c.value), c.expected) << "value " << std::hexfloat << c.value;
    EXPECT_EQ(PrintfText(c.value), c.expected) << "the C library disagrees on " << std::hexfloat << c.value;
  }
}

TEST(FifteenDigits, RoundsPositiveNormalValuesOrDeclines) {
  const struct {
    double value;
    bool decided;
    std::uint64_t digits;
    int exponent;
  } cases[] = {
      {1.0, true, 100000000000000, 0},
      {2.5, true, 250000000000000, 0},
      {1e35, true, 100000000000000, 35},
      {0.1, true, 100000000000000, -1},
      {999999999999999.4, true, 999999999999999, 14},
      {999999999999999.6, true, 100000000000000, 15},  // the carry moves the exponent
      {std::numeric_limits<double>::max(), true, 179769313486232, 308},
      {std::numeric_limits<double>::min(), true, 222507385850720, -308},
      {999999999999999.5, false, 0, 0},  // exactly halfway: left to the exact path
      {100000000000000.5, false, 0, 0},
      {0.0, false, 0, 0},
      {-1.0, false, 0, 0},
      {std::numeric_limits<double>::denorm_min(), false, 0, 0},
      {kInfinity, false, 0, 0},
      {kNaN, false, 0, 0},
  };
  for (const auto& c : cases) {
    detail::FifteenDigits out{7, 7};
    const bool decided = detail::RoundToFifteenDigits(c.value, out);
    EXPECT_EQ(decided, c.decided) << std::hexfloat << c.value;
    EXPECT_EQ(out.digits, c.decided ? c.digits : 7u) << std::hexfloat << c.value;
    EXPECT_EQ(out.exponent, c.decided ? c.exponent : 7) << std::hexfloat << c.value;
  }
}

TEST(ValueTextOfReal, GivesEmptyTextForValuesTheHostCannotStore) {
  EXPECT_EQ(ValueText(kNaN), "");
  EXPECT_EQ(ValueText(-kNaN), "");
  EXPECT_EQ(ValueText(kInfinity), "");
  EXPECT_EQ(ValueText(-kInfinity), "");
}

// Random doubles of every kind, compared with the C library's text one by one.
TEST(ValueTextOfReal, MatchesTheCLibraryOnRandomValues) {
  ASSERT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
  std::mt19937_64 random(0x5eed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> values;
  auto add = [&values](double value) {
    if (std::isfinite(value)) values.push_back(value);  // the infinities are not finite values
  };
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    add(any);
    add(std::pow(10.0, -320.0 + 640.0 * unit(random)) * (random() & 1 ? -1 : 1));
    add(std::ldexp(static_cast<double>(random() >> 12), -1074));  // subnormal
    add(static_cast<double>(static_cast<std::int64_t>(random()) >> (random() % 64)));
    add(std::round(unit(random) * 1e6) / 1e3);
    // A 16-digit decimal ending in 5: the halfway cases of 15-digit rounding and their neighbours.
    char text[40];
    std::snprintf(text, sizeof text, "%llu5e%d",
                  static_cast<unsigned long long>(100000000000000ULL + random() % 900000000000000ULL),
                  static_cast<int>(random() % 600) - 315);
    const double halfway = std::strtod(text, nullptr);
    add(halfway);
    add(std::nextafter(halfway, 0.0));
    add(std::nextafter(halfway, kInfinity));
  }
  // Every power of ten and its neighbours: each decimal exponent's scale.
  for (int exponent = -307; exponent <= 308; ++exponent) {
    const double power = std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr);
    add(power);
    add(std::nextafter(power, 0.0));
    add(std::nextafter(power, kInfinity));
    add(-power * 9.999999999999995);
  }
  for (double value : values) {
    ASSERT_EQ(ValueText(value), PrintfText(value)) << "value " << std::hexfloat << value;
  }
}

// Sets LC_NUMERIC and the global C++ locale to a comma-decimal locale for one test.
class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR",
                             "nl_NL.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        try {
          previous_global_ = std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
          // The C library knows the name but the C++ library does not: the C part still holds.
        }
        active_ = true;
        return;
      }
    }
  }
  void TearDown() override {
    std::setlocale(LC_NUMERIC, previous_.c_str());
    std::locale::global(previous_global_);
  }

  bool active_ = false;
  std::string previous_;
  std::locale previous_global_;
};

TEST_F(CommaLocale, ValueTextKeepsThePointAsDecimalSeparator) {
  if (!active_) GTEST_SKIP() << "no comma-decimal locale is installed";
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.15G", 2.5);
  ASSERT_STREQ(printed, "2,5") << "the locale did not take effect";

  EXPECT_EQ(ValueText(2.5), "2.5");
  EXPECT_EQ(ValueText(-1234.5e-9), "-1.2345E-06");
  EXPECT_EQ(ValueText(1234567.25), "1234567.25");
  EXPECT_EQ(ValueText(0.5f), "0.5");
  EXPECT_EQ(NumberForm(2.5), " 2.5");
  std::string result;
  FormatTypedValue(2, 0, 0.125, "", result, kThreshold);
  EXPECT_EQ(result, "0.125");
}

TEST(NumberForm, KeepsABlankInPlaceOfTheSign) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {2.0, " 2"}, {-2.0, "-2"}, {0.0, " 0"}, {-0.0, "-0"}, {19.6133 / 9.80665, " 2"},
      {-19.6133 / 9.80665, "-2"}, {1e35, " 1E+35"}, {0.25, " 0.25"}, {kNaN, ""}, {-kInfinity, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberForm(c.value), c.expected) << c.value;
}

// ---- Value text of singles, integers and texts ----

TEST(ValueTextOfSingle, WritesSevenSignificantDigits) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {0.1f, "0.1"}, {3.14159274f, "3.141593"}, {1e35f, "1E+35"}, {-2.5f, "-2.5"},
      {16777216.0f, "1.677722E+07"}, {1e-10f, "1E-10"}, {123.456789f, "123.4568"}, {-0.0f, "-0"},
      {std::numeric_limits<float>::quiet_NaN(), ""}, {std::numeric_limits<float>::infinity(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueText(c.value), c.expected) << c.value;
}

TEST(ValueTextOfInteger, WritesDecimal) {
  const struct {
    LONG value;
    const char* expected;
  } cases[] = {
      {0, "0"}, {-5, "-5"}, {42, "42"},
      {std::numeric_limits<LONG>::min(), "-2147483648"}, {std::numeric_limits<LONG>::max(), "2147483647"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueText(c.value), c.expected);
}

TEST(ValueTextOfText, TrimsBlanksOnly) {
  const struct {
    std::string_view text;
    const char* expected;
  } cases[] = {
      {"  abc  ", "abc"}, {"\tabc ", "\tabc"}, {"", ""}, {"   ", ""}, {"a  b", "a  b"}, {" 1,5 ", "1,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueText(c.text), c.expected);
}

// ---- Value text of variants ----

TEST(ValueTextOfVariant, WritesNumbersAndTexts) {
  auto of_type = [](VARTYPE type, auto set) {
    com::Variant v;
    v.get()->vt = type;
    set(*v.get());
    return v;
  };
  struct Case {
    const char* what;
    com::Variant value;
    const char* expected;
  };
  Case cases[] = {
      {"real", com::Variant::Real(2.5), "2.5"},
      {"real at the threshold", com::Variant::Real(1e35), "1E+35"},
      {"NaN", com::Variant::Real(kNaN), ""},
      {"single", com::Variant::Single(0.1f), "0.1"},
      {"32-bit", com::Variant::Int32(-5), "-5"},
      {"16-bit", com::Variant::Int16(7), "7"},
      {"true", com::Variant::Bool(true), "-1"},
      {"false", com::Variant::Bool(false), "0"},
      {"text", com::Variant::Text("  x y "), "x y"},
      {"empty text", com::Variant::Text(""), ""},
      {"64-bit", of_type(VT_I8, [](VARIANT& v) { v.llVal = -9000000000000000000LL; }), "-9000000000000000000"},
      {"byte", of_type(VT_UI1, [](VARIANT& v) { v.bVal = 200; }), "200"},
      {"int", of_type(VT_INT, [](VARIANT& v) { v.lVal = 123456; }), "123456"},
      {"null BSTR", of_type(VT_BSTR, [](VARIANT& v) { v.bstrVal = nullptr; }), ""},
      {"empty", com::Variant(), ""},
      {"null", of_type(VT_NULL, [](VARIANT&) {}), ""},
      {"omitted", com::Variant::Missing(), ""},
      {"no object", of_type(VT_DISPATCH, [](VARIANT& v) { v.pdispVal = nullptr; }), ""},
      {"no unknown", of_type(VT_UNKNOWN, [](VARIANT& v) { v.punkVal = nullptr; }), ""},
      {"variant without reference", of_type(VT_VARIANT, [](VARIANT& v) { v.pvarVal = nullptr; }), ""},
      {"unknown type", of_type(0x0FFF, [](VARIANT& v) { v.llVal = 1; }), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueText(*c.value.get()), c.expected) << c.what;
}

TEST(ValueTextOfVariant, FollowsReferences) {
  DOUBLE real = -0.125;
  LONG integer = 77;
  FLOAT single = 0.25f;
  VARIANT_BOOL flag = VARIANT_TRUE;
  com::Bstr text("  by reference ");
  BSTR text_slot = text.get();
  com::Variant inner = com::Variant::Text(" inner ");
  VARIANT inner_by_reference;
  inner_by_reference.vt = VT_BYREF | VT_I4;
  inner_by_reference.plVal = &integer;
  VARIANT variant_by_reference;  // may not itself be referred to by a variant reference
  variant_by_reference.vt = VT_BYREF | VT_VARIANT;
  variant_by_reference.pvarVal = inner.get();

  auto reference = [](VARTYPE type, void* target) {
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(VT_BYREF | type);
    v.byref = target;
    return v;
  };
  const struct {
    const char* what;
    VARIANT value;
    const char* expected;
  } cases[] = {
      {"real", reference(VT_R8, &real), "-0.125"},
      {"integer", reference(VT_I4, &integer), "77"},
      {"single", reference(VT_R4, &single), "0.25"},
      {"flag", reference(VT_BOOL, &flag), "-1"},
      {"text", reference(VT_BSTR, &text_slot), "by reference"},
      {"null pointer", reference(VT_R8, nullptr), ""},
      {"variant", reference(VT_VARIANT, inner.get()), "inner"},
      {"variant holding a reference", reference(VT_VARIANT, &inner_by_reference), "77"},
      {"variant reference to a variant reference", reference(VT_VARIANT, &variant_by_reference), ""},
      {"object", reference(VT_DISPATCH, nullptr), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueText(c.value), c.expected) << c.what;
}

// ---- FormatTypedValue ----

TEST(FormatTypedValue, WritesTheSlotTheTypeCodeNames) {
  const struct {
    LONG type;
    LONG integer;
    double real;
    std::string_view text;
    double threshold;
    const char* expected;
  } cases[] = {
      {1, -5, 0.0, "", kThreshold, "-5"},
      {1, 0, 2.5, "text", kThreshold, "0"},                   // the other slots are not read
      {1, std::numeric_limits<LONG>::min(), 0.0, "", kThreshold, "-2147483648"},
      {2, 7, 2.5, "text", kThreshold, "2.5"},
      {2, 0, 1e35, "", kThreshold, ""},                       // at the threshold: absent
      {2, 0, 1e36, "", kThreshold, ""},
      {2, 0, 9.99e34, "", kThreshold, "9.99E+34"},
      {2, 0, -1e40, "", kThreshold, "-1E+40"},
      {2, 0, 100.0, "", 100.0, ""},                           // the threshold given is the one used
      {2, 0, 99.5, "", 100.0, "99.5"},
      {2, 0, kNaN, "", kThreshold, ""},
      {2, 0, -kInfinity, "", kThreshold, ""},
      {3, 9, 2.5, "  abc ", kThreshold, "abc"},
      {3, 0, 0.0, "a b", kThreshold, "a b"},
      {3, 0, 0.0, "   ", kThreshold, ""},
      {3, 0, 0.0, "", kThreshold, ""},
      {0, 5, 2.5, "abc", kThreshold, ""},
      {4, 5, 2.5, "abc", kThreshold, ""},
      {-1, 5, 2.5, "abc", kThreshold, ""},
  };
  for (const auto& c : cases) {
    std::string result = "stale";
    FormatTypedValue(c.type, c.integer, c.real, c.text, result, c.threshold);
    EXPECT_EQ(result, c.expected) << "type " << c.type << ", real " << c.real << ", text \"" << c.text << '"';
  }
}

TEST(FormatTypedValue, ReadsATextValueHeldInTheResultItself) {
  std::string result = "  x  ";
  FormatTypedValue(3, 0, 0.0, result, result, kThreshold);
  EXPECT_EQ(result, "x");
}

// ---- ScaleCoordinate ----

TEST(ScaleCoordinate, DividesByAThousandRoundedToEightDecimals) {
  // The whole number that x * 0.001 * 1e8 rounds to; the result is that number / 1e8.
  const struct {
    float x;
    double whole;
  } cases[] = {
      {0.0f, 0.0},
      {-250.0f, -25000000.0},
      {123.5f, 12350000.0},
      {12345.0f, 1234500000.0},
      {1.0f, 100000.0},
      {123.456789f, 12345679.0},  // 12345678.7109375 rounds up
      {0.015625f, 1562.0},        // 1562.5: halfway, to the even 1562
      {0.046875f, 4688.0},        // 4687.5: halfway, to the even 4688
      {-0.015625f, -1562.0},
      {-0.046875f, -4688.0},
      {1.015625f, 101562.0},      // 101562.5
      {0.00001f, 1.0},            // 0.99999997... rounds up
      {0.000004f, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleCoordinate(c.x), static_cast<FLOAT>(c.whole / 1e8)) << c.x;
  }
  EXPECT_EQ(ScaleCoordinate(-250.0f), -0.25f);
  EXPECT_EQ(ScaleCoordinate(12345.0f), 12.345f);
}

TEST(ScaleCoordinate, PassesNonFiniteValuesThrough) {
  EXPECT_TRUE(std::isnan(ScaleCoordinate(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(ScaleCoordinate(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
  EXPECT_EQ(ScaleCoordinate(-std::numeric_limits<float>::infinity()), -std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(ScaleCoordinate(std::numeric_limits<float>::max()), 3.40282347e35f);
}

// ---- Hierarchical IDs ----

TEST(InFlowsheet, HoldsTheIdsOfItsOwnLevel) {
  const struct {
    std::string_view id, flowsheet;
    bool expected;
  } cases[] = {
      {"S3", "Main", true},
      {"B1.S3", "Main", false},
      {"Main.S3", "Main", false},
      {"B1.S3", "B1", true},
      {"B1.B2.S3", "B1.B2", true},
      {"B1.B2.S3", "B1", false},     // one level deeper
      {"S3", "main", false},         // the top-level rule is for "Main" exactly
      {"B1.S3", "b1", false},
      {"XB1.S3", "B1", false},       // the prefix occurs but not at the start
      {"A.B1.S3", "B1", false},
      {"B10.S3", "B1", false},
      {"B1", "B1", false},
      {"B1.", "B1", true},
      {"S3", "", false},
      {".S3", "", true},
      {"", "Main", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InFlowsheet(c.id, c.flowsheet), c.expected) << c.id << " in " << c.flowsheet;
  }
}

TEST(CompareDepth, TellsWhenTheSecondLiesDeeper) {
  const struct {
    std::string_view first, second;
    LONG expected;
  } cases[] = {
      {"S1", "B1.S2", 2}, {"B1.S2", "S1", 1}, {"S1", "S2", 1}, {"B1.S1", "B2.S2", 1},
      {"B1.S1", "B1.B2.S2", 2}, {"A.B.C", "A.B", 1}, {"", ".", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareDepth(c.first, c.second), c.expected) << c.first << " / " << c.second;
}

TEST(CountOccurrences, CountsOverlappingOccurrences) {
  const struct {
    std::string_view text, searched;
    LONG expected;
  } cases[] = {
      {"a.b.c", ".", 2}, {"...", ".", 3}, {"abc", ".", 0}, {"aaa", "aa", 2}, {"abcabc", "abc", 2},
      {"abc", "", 0}, {"", "a", 0}, {"", "", 0}, {"xyz", "xyzw", 0}, {"ABC", "abc", 0},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(CountOccurrences(c.text, c.searched), c.expected) << c.text << " / " << c.searched;
}

}  // namespace
}  // namespace corvane
