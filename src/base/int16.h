#pragma once

#include <cstdint>

#include "base/dos_error.h"

namespace dxtally::base {

// 16-bit signed arithmetic with overflow detection: an overflow throws
// DosError{kOverflow}. The counts of a run are 16-bit, and a count that
// passes 32767 ends the run instead of wrapping.
inline std::int16_t Add16(std::int16_t a, std::int16_t b) {
  std::int16_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw DosError{kOverflow, {}, {}};
  return sum;
}

inline std::int16_t Mul16(std::int16_t a, std::int16_t b) {
  std::int16_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw DosError{kOverflow, {}, {}};
  return product;
}

}  // namespace dxtally::base
