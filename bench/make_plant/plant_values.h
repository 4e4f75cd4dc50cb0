// The values of a synthetic plant: one sequence of pseudo-random numbers from the seed, taken in
// the order the files are written, so the same parameters and seed give the same bytes on every
// machine (no library random engine or distribution is used: their results may differ).
#pragma once

#include <charconv>
#include <cstdint>

namespace corvane::bench {

class PlantValues {
 public:
  explicit PlantValues(std::uint64_t seed) : state_(seed) {}

  // The next 64 random bits (splitmix64).
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [0, 1) with 53 random bits.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // A number in [low, high), rounded to 7 significant digits as a simulator prints them.
  double Between(double low, double high) { return Round(low + (high - low) * Unit()); }
  // True once in `n` draws.
  bool OneIn(unsigned n) { return Next() % n == 0; }
  // A whole number in [low, high].
  int Whole(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1)); }

 private:
  // The value with 7 significant digits, correctly rounded both ways.
  static double Round(double value) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 7).ptr;
    double rounded = value;
    std::from_chars(digits, end, rounded);
    return rounded;
  }

  std::uint64_t state_;
};

}  // namespace corvane::bench
