// The digit engine under the value text of reals: the 15 significant digits of a double,
// correctly rounded, without the C library's formatter.
#pragma once

#include <cstdint>

namespace corvane::detail {

// The number of significant digits of the value text of a real.
inline constexpr int kRealDigits = 15;

// A magnitude rounded to 15 significant digits: digits x 10^(exponent - 14), with
// 10^14 <= digits < 10^15 (trailing zeros kept), so `exponent` is the decimal exponent "%E"
// writes.
struct FifteenDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// Rounds a positive normal double (DBL_MIN <= magnitude <= DBL_MAX) to 15 significant digits,
// halfway cases to even, into `out`. Works with 64-bit approximations of the powers of ten and
// returns false, leaving `out` untouched, when the value lies too near the halfway point between
// two 15-digit decimals for them to decide (about one value in four thousand), or when the input
// is not a positive normal double; the caller then rounds exactly by other means.
bool RoundToFifteenDigits(double magnitude, FifteenDigits& out);

}  // namespace corvane::detail
