#include "data/parse_number.h"

#include <cstdint>
#include <limits>

namespace dxtally::data {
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

long double PowerOfTen(int exponent) {
  long double power = 1.0L;
  while (exponent > kMaxDigits) {
    power *= kPowersOfTen[kMaxDigits];
    exponent -= kMaxDigits;
  }
  return power * kPowersOfTen[exponent];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
      case 'H': case 'h': base = 16; ++i; break;
      case 'O': case 'o': case 'Q': case 'q': base = 8; ++i; break;
      case 'B': case 'b': base = 2; ++i; break;
      default: break;
    }
  }
  std::uint32_t value = 0;
  std::size_t firstDigit = i;
  for (; i < text.size(); ++i) {
    unsigned digit = static_cast<unsigned>(RadixDigitValue(text[i]));
    if (digit >= base) break;
    value = value * base + digit;
    if (value > 0xFFFF) return 0.0;
  }
  if (i == firstDigit) return 0.0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Rounds an extended-precision value to double, giving an infinity where the
// value lies beyond the double range instead of converting out of range.
double RoundToDouble(long double value) {
  // Halfway between the largest double and 2^1024: from here up, rounding to
  // nearest gives infinity.
  constexpr long double kOverflowThreshold = 0x1.fffffffffffff8p1023L;
  if (value >= kOverflowThreshold) return __builtin_huge_val();
  return static_cast<double>(value);
}

}  // namespace

double ParseNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < n && text[i] == '&') return ParseRadix(text.substr(i + 1));

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint64_t digits = 0;
  int digitCount = 0;
  int fractionDigits = 0;
  auto readDigits = [&](bool fraction) {
    for (; i < n && IsDigit(text[i]); ++i) {
      // Beyond 18 digits the value no longer matters: the text reads as 0.
      if (digitCount < kMaxDigits) digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
      ++digitCount;
      if (fraction) ++fractionDigits;
    }
  };
  readDigits(false);
  if (i < n && text[i] == '.') {
    ++i;
    readDigits(true);
  }
  if (digitCount == 0 || digitCount > kMaxDigits) return 0.0;

  int exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    int exponentValue = 0;
    std::size_t firstDigit = i;
    for (; i < n && IsDigit(text[i]); ++i) {
      exponentValue = exponentValue * 10 + (text[i] - '0');
      if (exponentValue > kMaxExponentDigitsValue) return 0.0;
    }
    if (i == firstDigit) return 0.0;
    exponent = exponentNegative ? -exponentValue : exponentValue;
  }
  int effective = exponent - fractionDigits;
  if (effective < -kMaxEffectiveExponent || effective > kMaxEffectiveExponent) return 0.0;

  long double value = static_cast<long double>(digits);
  if (effective >= 0) {
    value *= PowerOfTen(effective);
  } else {
    value /= PowerOfTen(-effective);
  }
  double magnitude = RoundToDouble(value);
  return negative ? -magnitude : magnitude;
}

}  // namespace dxtally::data
