#pragma once

#include <cmath>
#include <limits>

namespace dxtally::base {

// Rounds a double to single precision; a value beyond the single range gives
// an infinity of its sign (a plain conversion would be undefined there).
inline float ToSingle(double value) {
  // Halfway between the largest float and 2^128: from here up, rounding to
  // nearest gives infinity.
  constexpr double kOverflowThreshold = 0x1.ffffffp127;
  if (std::fabs(value) >= kOverflowThreshold) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    return std::signbit(value) ? -kInfinity : kInfinity;
  }
  return static_cast<float>(value);
}

}  // namespace dxtally::base
