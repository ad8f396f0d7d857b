#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dxtally::base {

// The decimal text of a value: a sign column ("-" or a blank), then the value
// rounded to 16 significant digits (exact decimal rounding of the stored
// value, ties to even), without trailing zeros. Whole numbers below 10^16
// show all their digits; other values from 0.1 up show a point and no leading
// zero (' .5'); values below 0.1 or from 10^16 up take the exponent form
// (' 6.25E-002', ' 1E+020'). An infinity shows as ' INF' or '-INF', and a
// NaN as ' NAN'.
std::string NumberText(double value);
std::string NumberText(float value);
std::string NumberText(std::int16_t value);
std::string NumberText(std::int64_t value);

// The longest NumberText of a 16-bit value: '-32768'.
constexpr std::size_t kMaxNumberText16Length = 6;

// Writes NumberText(value) at `out` and returns its end.
char* PutNumberText(char* out, std::int16_t value);

}  // namespace dxtally::base
