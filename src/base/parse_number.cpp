#include "base/parse_number.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace dxtally::base {
namespace {

constexpr int kMaxDigits = 18;
constexpr int kMaxExponentDigitsValue = 324;
constexpr int kMaxEffectiveExponent = 306;

static_assert(std::numeric_limits<long double>::digits >= 64, "ParseNumber needs a 64-bit long double significand");

// 10^0 to 10^18, each exact in the 64-bit significand of a long double.
constexpr long double kPowersOfTen[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L,
};

// 10^exponent for 0 <= exponent <= 306. Up to 10^18 it is exact, straight
// from the table; beyond, a product of exact powers rounded at each step.
long double PowerOfTen(int exponent) {
  if (exponent <= kMaxDigits) return kPowersOfTen[exponent];
  long double power = 1.0L;
  while (exponent > kMaxDigits) {
    power *= kPowersOfTen[kMaxDigits];
    exponent -= kMaxDigits;
  }
  return power * kPowersOfTen[exponent];
}

// Whether a leading byte is skipped: a blank, a tab or a line feed. A digit
// fails the first comparison.
bool IsSkipped(char c) { return c <= ' ' && (c == ' ' || c == '\t' || c == '\n'); }

// The value of a decimal digit; 10 or more for any other byte.
unsigned DigitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; }

// Reads a run of decimal digits into `digits` and returns where it ends.
// Past the 18th digit the sum wraps, harmlessly: such a text reads as 0.
const char* ReadDigits(const char* p, const char* end, std::uint64_t& digits) {
  for (; p != end && DigitValue(*p) < 10; ++p) digits = digits * 10 + DigitValue(*p);
  return p;
}

// The value of a radix digit, or 16 for a character that is none.
int RadixDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 16;
}

// `text` starts right after the "&".
double ParseRadix(std::string_view text) {
  std::size_t i = 0;
  unsigned base = 8;
  if (i < text.size()) {
    switch (text[i]) {
      case 'H':
      case 'h':
        base = 16;
        ++i;
        break;
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        base = 8;
        ++i;
        break;
      case 'B':
      case 'b':
        base = 2;
        ++i;
        break;
      default: break;
    }
  }
  std::uint32_t value = 0;
  std::size_t firstDigit = i;
  for (; i < text.size(); ++i) {
    const auto digit = static_cast<unsigned>(RadixDigitValue(text[i]));
    if (digit >= base) break;
    value = value * base + digit;
    if (value > 0xFFFF) return 0.0;
  }
  if (i == firstDigit) return 0.0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// The digits as an extended-precision number. Below 10^18 they convert
// exactly, and as a signed number in one step.
long double Significand(std::uint64_t digits) { return static_cast<long double>(static_cast<std::int64_t>(digits)); }

// Rounds an extended-precision value to double, giving an infinity where the
// value lies beyond the double range instead of converting out of range.
double RoundToDouble(long double value) {
  // Halfway between the largest double and 2^1024: from here up, rounding to
  // nearest gives infinity.
  constexpr long double kOverflowThreshold = 0x1.fffffffffffff8p1023L;
  if (value >= kOverflowThreshold) return __builtin_huge_val();
  return static_cast<double>(value);
}

// The value of a decimal number with an exponent, `p` standing just past the
// letter: 0 for an exponent without digits, with digits above 324, or whose
// effective exponent lies beyond 306 either way.
double ScaleByExponent(bool negative, std::uint64_t digits, int fractionDigits, const char* p, const char* end) {
  bool exponentNegative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    exponentNegative = *p == '-';
    ++p;
  }
  const char* const firstDigit = p;
  int exponent = 0;
  for (; p != end && DigitValue(*p) < 10; ++p) {
    exponent = exponent * 10 + static_cast<int>(DigitValue(*p));
    if (exponent > kMaxExponentDigitsValue) return 0.0;
  }
  if (p == firstDigit) return 0.0;
  const int effective = (exponentNegative ? -exponent : exponent) - fractionDigits;
  if (effective < -kMaxEffectiveExponent || effective > kMaxEffectiveExponent) return 0.0;
  const long double value =
      effective >= 0 ? Significand(digits) * PowerOfTen(effective) : Significand(digits) / PowerOfTen(-effective);
  const double magnitude = RoundToDouble(value);
  return negative ? -magnitude : magnitude;
}

}  // namespace

double ParseNumber(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && IsSkipped(*p)) ++p;
  if (p == end) return 0.0;
  if (*p == '&') return ParseRadix(std::string_view(p + 1, static_cast<std::size_t>(end - p - 1)));

  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  std::uint64_t digits = 0;
  const char* const integerStart = p;
  p = ReadDigits(p, end, digits);
  std::ptrdiff_t digitCount = p - integerStart;
  std::ptrdiff_t fractionDigits = 0;
  if (p != end && *p == '.') {
    const char* const fractionStart = ++p;
    p = ReadDigits(p, end, digits);
    fractionDigits = p - fractionStart;
    digitCount += fractionDigits;
  }
  if (digitCount == 0 || digitCount > kMaxDigits) return 0.0;

  const int fraction = static_cast<int>(fractionDigits);
  if (p != end && (*p == 'E' || *p == 'e' || *p == 'D' || *p == 'd')) {
    return ScaleByExponent(negative, digits, fraction, p + 1, end);
  }
  // Without an exponent the value is the digits over an exact power of ten,
  // divided in extended precision and then rounded to double; it cannot
  // leave the double range.
  const auto magnitude = static_cast<double>(Significand(digits) / kPowersOfTen[fraction]);
  return negative ? -magnitude : magnitude;
}

}  // namespace dxtally::base
