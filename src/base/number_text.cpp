#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace dxtally::base {
namespace {

constexpr int kSignificantDigits = 16;

// A magnitude as its significant digits (no leading or trailing zeros) and
// the decimal exponent of the first one.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

void StripTrailingZeros(std::string& digits) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string LayOut(bool negative, const Decimal& d) {
  std::string text(1, negative ? '-' : ' ');
  const int count = static_cast<int>(d.digits.size());
  const bool whole = d.exponent >= count - 1;
  if (whole && d.exponent < kSignificantDigits) {
    text += d.digits;
    text.append(static_cast<std::size_t>(d.exponent - (count - 1)), '0');
  } else if (!whole && d.exponent >= -1) {
    const auto integerDigits = static_cast<std::size_t>(d.exponent) + 1;
    text.append(d.digits, 0, integerDigits);
    text += '.';
    text.append(d.digits, integerDigits);
  } else {
    text += d.digits[0];
    if (count > 1) {
      text += '.';
      text.append(d.digits, 1);
    }
    text += d.exponent < 0 ? "E-" : "E+";
    char exponent[8];
    int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    std::to_chars_result r = std::to_chars(exponent, exponent + sizeof exponent, magnitude);
    text.append(static_cast<std::size_t>(3 - (r.ptr - exponent)), '0');
    text.append(exponent, r.ptr);
  }
  return text;
}

}  // namespace

std::string NumberText(double value) {
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : " INF";
  if (value == 0) return " 0";
  // d.ddddddddddddddde±x: 16 significant digits of the exact value.
  char buffer[40];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                         std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
  std::size_t e = text.find('e');
  Decimal d;
  d.digits = std::string(1, text[0]);
  if (e > 2) d.digits.append(text.substr(2, e - 2));
  std::string_view exponent = text.substr(e + 1);
  if (exponent[0] == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), d.exponent);
  StripTrailingZeros(d.digits);
  return LayOut(value < 0, d);
}

std::string NumberText(float value) { return NumberText(static_cast<double>(value)); }

// Every 16-bit value is a whole number below 10^16: its text is its digits.
char* PutNumberText(char* out, std::int16_t value) {
  *out = value < 0 ? '-' : ' ';
  const int magnitude = value < 0 ? -static_cast<int>(value) : value;
  return std::to_chars(out + 1, out + kMaxNumberText16Length, magnitude).ptr;
}

std::string NumberText(std::int16_t value) {
  char buffer[kMaxNumberText16Length];
  return std::string(buffer, PutNumberText(buffer, value));
}

std::string NumberText(std::int64_t value) {
  bool negative = value < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char buffer[24];
  std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  Decimal d;
  d.digits.assign(buffer, r.ptr);
  d.exponent = static_cast<int>(d.digits.size()) - 1;
  if (d.digits.size() > kSignificantDigits) {
    // Round the integer's digits to 16, ties to even.
    std::string_view rest = std::string_view(d.digits).substr(kSignificantDigits);
    bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
    bool tie = rest[0] == '5' && !above;
    d.digits.resize(kSignificantDigits);
    bool odd = (d.digits.back() - '0') % 2 == 1;
    if (above || (tie && odd)) {
      int i = kSignificantDigits - 1;
      while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
      } else {
        ++d.digits[static_cast<std::size_t>(i)];
      }
    }
  }
  StripTrailingZeros(d.digits);
  return LayOut(negative, d);
}

}  // namespace dxtally::base
