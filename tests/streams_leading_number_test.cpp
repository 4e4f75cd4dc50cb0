// The numeric start of a value text, as the solid-flow merge reads the two totals it adds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "reader/text.h"
#include "streams/leading_number.h"

namespace corvane::testing {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

const NumberCase kNumbers[] = {
    {"2.5", 2.5},
    {"-0.5", -0.5},
    {"+4", 4},
    {"  12", 12},
    {"1E+35", 1e35},
    {"1.5E-05", 1.5e-5},
    {"2.5e3", 2500},
    {"2.5D3", 2500},
    {"7d-1", 0.7},
    {".5", 0.5},
    {"-.25", -0.25},
    {"3.", 3},
    {"12abc", 12},
    {"12.5 kg", 12.5},
    {"1E", 1},
    {"1E+", 1},
    {"1Ex5", 1},
    {"1.2.3", 1.2},
    {"", 0},
    {"   ", 0},
    {"abc", 0},
    {".", 0},
    {"-", 0},
    {"+.", 0},
    {"E5", 0},
    {"1e-400", 0},
};

TEST(LeadingNumberTest, ReadsTheNumericStartOfAText) {
  for (const NumberCase& c : kNumbers) {
    std::optional<double> value = LeadingNumber(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

TEST(LeadingNumberTest, NumbersBelowADoubleAreZero) {
  for (const std::string& text : {std::string("1e-400"), std::string("-1E-999999999999"), "0." + std::string(400, '0') + "1"}) {
    std::optional<double> value = LeadingNumber(text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(*value, 0) << text;
  }
}

TEST(LeadingNumberTest, NumbersBeyondADoubleHaveNoValue) {
  // The value text of the largest double is rounded up past it.
  for (const std::string& text : {std::string("1e400"), std::string("-1E+309"), std::string("1E+99999999999999"),
                                  "1" + std::string(400, '0'), ValueText(std::numeric_limits<double>::max())}) {
    EXPECT_FALSE(LeadingNumber(text)) << text;
  }
}

TEST(LeadingNumberTest, ReadsBackEveryValueText) {
  for (double value : {0.0, 1.0, -1.0, 0.1, 0.30000000000000004, 123456789012345678.0, 1e-300, 9.99e34,
                       -std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min()}) {
    std::string text = ValueText(value);
    std::optional<double> back = LeadingNumber(text);
    ASSERT_TRUE(back) << text;
    EXPECT_NEAR(*back, value, std::fabs(value) * 1e-14) << text;
  }
}

}  // namespace
}  // namespace corvane::testing
