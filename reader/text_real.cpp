// The value text of reals: "%.15G" in the C locale, written without the C library's formatter
// and without the locale. The digits come from the fast engine of reader/text_digits.h; the few
// values it leaves undecided (near a halfway point) and the subnormals take the exact path,
// std::to_chars with precision 15, which rounds the exact binary value as printf does.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "reader/text.h"
#include "reader/text_digits.h"

namespace corvane {

namespace {

using detail::kRealDigits;
constexpr int kSingleDigits = 7;
// Room for any form: sign, 15 digits, point, "E-324", with spare.
constexpr std::size_t kBuffer = 40;
// The exponents, in "%G", between which the plain form is written.
constexpr int kLowestPlainExponent = -4;

// "%.{digits}G" through the exact formatter: std::to_chars writes what printf writes in the C
// locale, in lower case.
template <class Real>
std::size_t WriteExact(Real value, int digits, char* out) {
  const auto [end, error] = std::to_chars(out, out + kBuffer, value, std::chars_format::general, digits);
  if (error != std::errc()) return 0;
  for (char* p = out; p != end; ++p) {
    if (*p == 'e') *p = 'E';
  }
  return static_cast<std::size_t>(end - out);
}

// A non-zero decimal d1.d2d3... x 10^exponent with `count` significant digits and no trailing
// zero.
struct Decimal {
  bool negative = false;
  char digits[kRealDigits];
  int count = 0;
  int exponent = 0;
};

// "00" to "99".
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes `value` (below 10^(2 * pairs)) as exactly 2 * pairs digits ending just before `end`.
void WritePairs(std::uint32_t value, int pairs, char* end) {
  for (int i = 0; i < pairs; ++i) {
    const std::uint32_t pair = value % 100;
    value /= 100;
    end -= 2;
    end[0] = kDigitPairs[2 * pair];
    end[1] = kDigitPairs[2 * pair + 1];
  }
}

Decimal FromDigits(bool negative, const detail::FifteenDigits& rounded) {
  constexpr std::uint64_t kLowSplit = 100'000'000;  // the low 8 digits, then the high 7
  Decimal decimal;
  decimal.negative = negative;
  decimal.exponent = rounded.exponent;
  const auto high = static_cast<std::uint32_t>(rounded.digits / kLowSplit);
  const auto low = static_cast<std::uint32_t>(rounded.digits % kLowSplit);
  char* const digits = decimal.digits;
  WritePairs(low, 4, digits + kRealDigits);
  WritePairs(high / 10, 3, digits + kRealDigits - 9);
  digits[kRealDigits - 9] = static_cast<char>('0' + high % 10);
  int count = kRealDigits;
  while (digits[count - 1] == '0') --count;  // the first digit is not zero
  decimal.count = count;
  return decimal;
}

// Writes `decimal` as "%G" lays out a value with at most 15 significant digits.
std::size_t Layout(const Decimal& decimal, char* out) {
  char* p = out;
  if (decimal.negative) *p++ = '-';
  const int count = decimal.count;
  const int exponent = decimal.exponent;
  if (exponent < kLowestPlainExponent || exponent >= kRealDigits) {
    *p++ = decimal.digits[0];
    if (count > 1) {
      *p++ = '.';
      for (int i = 1; i < count; ++i) *p++ = decimal.digits[i];
    }
    *p++ = 'E';
    *p++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
  } else if (exponent >= 0) {
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) *p++ = i < count ? decimal.digits[i] : '0';
    if (count > whole) {
      *p++ = '.';
      for (int i = whole; i < count; ++i) *p++ = decimal.digits[i];
    }
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = -1; i > exponent; --i) *p++ = '0';
    for (int i = 0; i < count; ++i) *p++ = decimal.digits[i];
  }
  return static_cast<std::size_t>(p - out);
}

// Writes the value text of a finite real to `out` (kBuffer bytes) and returns its length.
std::size_t WriteReal(double value, char* out) {
  if (value == 0.0) {
    char* p = out;
    if (std::signbit(value)) *p++ = '-';
    *p++ = '0';
    return static_cast<std::size_t>(p - out);
  }
  detail::FifteenDigits rounded;
  if (!detail::RoundToFifteenDigits(std::fabs(value), rounded)) return WriteExact(value, kRealDigits, out);
  return Layout(FromDigits(std::signbit(value), rounded), out);
}

}  // namespace

std::string ValueText(DOUBLE value) noexcept {
  if (!std::isfinite(value)) return {};
  char text[kBuffer];
  const std::size_t length = WriteReal(value, text);
  try {
    return std::string(text, length);
  } catch (...) {
    return {};
  }
}

std::string ValueText(FLOAT value) noexcept {
  if (!std::isfinite(value)) return {};
  char text[kBuffer];
  const std::size_t length = WriteExact(value, kSingleDigits, text);
  try {
    return std::string(text, length);
  } catch (...) {
    return {};
  }
}

std::string NumberForm(DOUBLE value) {
  if (!std::isfinite(value)) return {};
  char text[kBuffer + 1];
  text[0] = ' ';
  const std::size_t length = WriteReal(value, text + 1);
  // The blank stands where a minus sign would.
  return text[1] == '-' ? std::string(text + 1, length) : std::string(text, length + 1);
}

}  // namespace corvane
