// Inputs the fuzz targets found, kept as cases: each broke a promise once and must keep it now.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "streams/leading_number.h"

namespace corvane {
namespace {

// An exponent padded with zeros is as large as its other digits say, no larger.
TEST(FuzzFindingsTest, LeadingNumberReadsExponentsPaddedWithZeros) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"a tiny number, a long zero exponent", "." + std::string(334, '0') + "967542003707410D" + std::string(116, '0'),
       0.0},
      {"a tiny number, a long zero exponent, text after", "." + std::string(334, '0') + "9E" + std::string(40, '0') + " kg",
       0.0},
      {"a zero-padded large exponent", "1E" + std::string(30, '0') + "400", std::nullopt},
      {"a zero-padded small exponent", "1E-" + std::string(30, '0') + "400", 0.0},
      {"a zero-padded plain exponent", "5E+" + std::string(30, '0') + "1", 50.0},
      {"a zero-padded exponent of zero", "2.5D" + std::string(30, '0'), 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LeadingNumber(c.text), c.value);
  }
}

}  // namespace
}  // namespace corvane
