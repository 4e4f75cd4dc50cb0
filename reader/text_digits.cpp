// 15 significant digits of a double from a table of powers of ten.
//
// The value is m x 2^e with a 53-bit m. For the decimal exponent x of the value, the scaled value
// V = value x 10^(14 - x) lies in [10^14, 10^15); rounded to the nearest whole number it is the
// 15 digits. 10^s is held as a 64-bit mantissa c and a binary exponent q, rounded to nearest
// (relative error at most 2^-64), so m x c, exact in 128 bits, gives V with an error below
// 10^15 x 2^-64 < 2^-14. A fraction farther than 2^-13 from one half therefore rounds the same
// way as the exact value; a nearer one is left to the exact path.
#include "reader/text_digits.h"

#include <array>
#include <cstring>

namespace corvane::detail {

namespace {

using u128 = unsigned __int128;

constexpr int kMinPower = -296;  // 10^(14 - x) for x up to 310
constexpr int kMaxPower = 323;   // and down to -309
constexpr std::uint64_t kLowest15 = 100'000'000'000'000;    // 10^14
constexpr std::uint64_t kBeyond15 = 1'000'000'000'000'000;  // 10^15
constexpr int kMarginBits = 13;                             // the undecided band: 2^-13 about one half

struct Power {
  std::uint64_t mantissa;  // top bit set
  int exponent;            // 10^s is about mantissa x 2^exponent
};

// A non-negative integer of up to kWords 32-bit words, enough for 2^1300, for building the table
// at compile time.
class BigNumber {
 public:
  static constexpr int kWords = 44;

  constexpr explicit BigNumber(int power_of_two) {
    words_[power_of_two / 32] = std::uint32_t{1} << (power_of_two % 32);
    used_ = power_of_two / 32 + 1;
  }

  constexpr void MultiplyBy10() {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const std::uint64_t product = std::uint64_t{words_[i]} * 10 + carry;
      words_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words_[used_++] = static_cast<std::uint32_t>(carry);
  }

  // Truncating division: after k of them from 2^N the number is exactly floor(2^N / 10^k).
  constexpr void DivideBy10() {
    std::uint64_t remainder = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | words_[i];
      words_[i] = static_cast<std::uint32_t>(current / 10);
      remainder = current % 10;
    }
    while (used_ > 1 && words_[used_ - 1] == 0) --used_;
  }

  constexpr int BitLength() const {
    int bits = 32 * (used_ - 1);
    for (std::uint32_t top = words_[used_ - 1]; top != 0; top >>= 1) ++bits;
    return bits;
  }

  constexpr bool Bit(int index) const {
    return index >= 0 && ((words_[index / 32] >> (index % 32)) & 1) != 0;
  }

  // The top 64 bits rounded to nearest, and the power of two that scales them back.
  constexpr Power Top64(int scale_exponent) const {
    const int length = BitLength();
    std::uint64_t mantissa = 0;
    for (int i = length - 1; i >= length - 64; --i) mantissa = (mantissa << 1) | (Bit(i) ? 1 : 0);
    int exponent = length - 64 + scale_exponent;
    if (Bit(length - 65)) {
      if (++mantissa == 0) {
        mantissa = std::uint64_t{1} << 63;
        ++exponent;
      }
    }
    return {mantissa, exponent};
  }

 private:
  std::uint32_t words_[kWords] = {};
  int used_ = 1;
};

constexpr std::array<Power, kMaxPower - kMinPower + 1> MakePowers() {
  std::array<Power, kMaxPower - kMinPower + 1> powers{};
  BigNumber up(0);
  for (int s = 0; s <= kMaxPower; ++s) {
    powers[s - kMinPower] = up.Top64(0);
    up.MultiplyBy10();
  }
  constexpr int kNumerator = 1300;  // 2^1300 / 10^296 still has over 300 bits
  BigNumber down(kNumerator);
  for (int s = -1; s >= kMinPower; --s) {
    down.DivideBy10();
    powers[s - kMinPower] = down.Top64(-kNumerator);
  }
  return powers;
}

constexpr auto kPowers = MakePowers();
static_assert(kPowers[0 - kMinPower].mantissa == std::uint64_t{1} << 63 && kPowers[0 - kMinPower].exponent == -63);
static_assert(kPowers[1 - kMinPower].mantissa == std::uint64_t{10} << 60 && kPowers[1 - kMinPower].exponent == -60);

// floor(b x log10(2)) for |b| up to 1650.
constexpr int FloorLog10Pow2(int b) { return (b * 78913) >> 18; }

constexpr int kMantissaBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kExponentMask = 0x7ff;

}  // namespace

bool RoundToFifteenDigits(double magnitude, FifteenDigits& out) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> kMantissaBits) & kExponentMask;
  if ((bits >> 63) != 0 || biased == 0 || biased == kExponentMask) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << kMantissaBits) - 1)) | (std::uint64_t{1} << kMantissaBits);
  const int binary_exponent = biased - kExponentBias;  // floor(log2 magnitude)
  const int e = binary_exponent - kMantissaBits;       // magnitude = m x 2^e

  // The decimal exponent is the estimate or one more.
  int x = FloorLog10Pow2(binary_exponent);
  for (int attempt = 0; attempt < 2; ++attempt, ++x) {
    const int s = kRealDigits - 1 - x;
    if (s < kMinPower || s > kMaxPower) return false;
    const Power& power = kPowers[s - kMinPower];
    const u128 product = static_cast<u128>(m) * power.mantissa;
    const int shift = -(e + power.exponent);  // V = product / 2^shift
    if (shift <= kMarginBits || shift >= 127) return false;
    std::uint64_t whole = static_cast<std::uint64_t>(product >> shift);
    if (whole >= kBeyond15) continue;  // 16 digits: the exponent is one more
    const u128 fraction = product & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    const u128 margin = u128{1} << (shift - kMarginBits);
    const u128 distance = fraction > half ? fraction - half : half - fraction;
    if (distance <= margin) return false;
    if (fraction > half) ++whole;
    int exponent = x;
    if (whole == kBeyond15) {  // 999...9.5 and above rounds to the next power of ten
      whole = kLowest15;
      ++exponent;
    }
    if (whole < kLowest15) return false;
    out = {whole, exponent};
    return true;
  }
  return false;
}

}  // namespace corvane::detail
