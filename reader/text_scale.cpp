// Drawing coordinates in the host's units.
#include <cmath>

#include "reader/text.h"

namespace corvane {

namespace {

constexpr double kDrawingToHost = 0.001;
constexpr double kEightDecimals = 100000000.0;

// The nearest whole number, halfway cases to the even one. Written out rather than left to the
// floating-point environment, whose rounding mode a host may have changed.
// Halfway-to-even is symmetric about zero, so the magnitude is rounded and the sign put back;
// for a magnitude the fraction m - floor(m) is exact, so a halfway case is recognised exactly.
double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  const double magnitude = std::fabs(value);
  const double below = std::floor(magnitude);
  const double fraction = magnitude - below;
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
  return std::copysign(rounded, value);
}

}  // namespace

FLOAT ScaleCoordinate(FLOAT x) {
  const double scaled = static_cast<double>(x) * kDrawingToHost * kEightDecimals;
  return static_cast<FLOAT>(RoundHalfEven(scaled) / kEightDecimals);
}

}  // namespace corvane
