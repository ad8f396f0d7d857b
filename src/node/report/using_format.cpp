#include "report/using_format.h"

#include <algorithm>
#include <charconv>

#include "base/number_text.h"

namespace dxtally::report {
namespace {

// Below this exponent a value in exponent form is taken as zero.
constexpr int kSmallestExponent = -36;

struct PlainDigits {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

// Splits a NumberText into sign, integer and fraction digits, writing an
// exponent form out as plain digits. Returns false for a text that holds no
// finite number.
bool SplitNumberText(std::string_view text, PlainDigits& out) {
  if (text.empty()) return false;
  out.negative = text[0] == '-';
  std::string_view body = text.substr(1);
  if (body.empty() || body == "INF" || body == "NAN") return false;

  std::size_t e = body.find('E');
  std::string_view mantissa = body.substr(0, e);
  std::size_t point = mantissa.find('.');
  std::string digits(mantissa.substr(0, point));
  std::size_t integerLength = digits.size();
  if (point != std::string_view::npos) digits.append(mantissa.substr(point + 1));
  if (e != std::string_view::npos) {
    std::string_view exponent = body.substr(e + 1);
    if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
    int value = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), value);
    if (value < kSmallestExponent) {
      out = PlainDigits{};
      return true;
    }
    // The mantissa has one integer digit: the point moves by the exponent.
    long shifted = static_cast<long>(integerLength) + value;
    if (shifted <= 0) {
      digits = std::string(static_cast<std::size_t>(-shifted), '0') + digits;
      integerLength = 0;
    } else {
      if (static_cast<std::size_t>(shifted) > digits.size()) digits.resize(static_cast<std::size_t>(shifted), '0');
      integerLength = static_cast<std::size_t>(shifted);
    }
  }
  out.integer = digits.substr(0, integerLength);
  out.fraction = digits.substr(integerLength);
  return true;
}

// Adds one unit in the last place of a digit string; a carry out of the
// leftmost digit adds a leading 1.
void Increment(std::string& digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
  } else {
    ++digits[i - 1];
  }
}

std::string Overflow(std::string_view numberText) {
  std::string text = "%";
  text += numberText.substr(!numberText.empty() && numberText[0] == ' ' ? 1 : 0);
  text += ' ';
  return text;
}

// Formats the digits of a whole number by the picture; false when they do
// not fit.
bool FormatWholeNumber(std::string_view picture, bool negative, std::string_view digits, std::string& text) {
  std::size_t point = picture.find('.');
  std::size_t integerPlaces = point == std::string_view::npos ? picture.size() : point;
  std::size_t length =
      (negative ? 1 : 0) + (point == std::string_view::npos ? digits.size() : digits.size() + picture.size() - point);
  if (digits.size() > integerPlaces || length > picture.size()) return false;
  text.assign(picture.size(), ' ');
  std::size_t at = picture.size() - length;
  if (negative) text[at++] = '-';
  digits.copy(text.data() + at, digits.size());
  if (point != std::string_view::npos) {
    text[at + digits.size()] = '.';
    std::fill(text.begin() + static_cast<long>(at + digits.size() + 1), text.end(), '0');
  }
  return true;
}

// The picture applied to a value's NumberText.
std::string UsingFormatText(std::string_view picture, std::string_view numberText) {
  std::size_t point = picture.find('.');
  bool hasPoint = point != std::string_view::npos;
  std::size_t integerPlaces = hasPoint ? point : picture.size();
  std::size_t fractionPlaces = hasPoint ? picture.size() - point - 1 : 0;

  // A whole number in plain digits needs no rounding: only its width decides.
  if (numberText.size() >= 2 && numberText.find_first_not_of("0123456789", 1) == std::string_view::npos) {
    std::string text;
    if (FormatWholeNumber(picture, numberText[0] == '-', numberText.substr(1), text)) return text;
    return Overflow(numberText);
  }

  PlainDigits value;
  if (!SplitNumberText(numberText, value)) return Overflow(numberText);

  if (value.fraction.size() <= fractionPlaces) {
    value.fraction.resize(fractionPlaces, '0');
  } else {
    bool roundUp = value.fraction[fractionPlaces] >= '5';
    value.fraction.resize(fractionPlaces);
    if (roundUp) {
      std::string all = value.integer + value.fraction;
      Increment(all);
      value.integer = all.substr(0, all.size() - fractionPlaces);
      value.fraction = all.substr(all.size() - fractionPlaces);
    }
  }
  if (value.integer.size() > integerPlaces) return Overflow(numberText);
  if (value.integer.empty()) value.integer.push_back('0');

  std::string text = value.negative ? "-" : "";
  text += value.integer;
  if (hasPoint) {
    text += '.';
    text += value.fraction;
  }
  if (text.size() > picture.size()) return Overflow(numberText);
  return std::string(picture.size() - text.size(), ' ') + text;
}

}  // namespace

std::string UsingFormat(std::string_view picture, float value) {
  return UsingFormatText(picture, base::NumberText(value));
}

std::string UsingFormat(std::string_view picture, std::int16_t value) {
  const UsingPicture layout = ReadPicture(picture);
  std::string text(std::max(WidthOf(layout), kMaxOverflowLength), ' ');
  text.resize(static_cast<std::size_t>(PutUsingFormat(text.data(), layout, value) - text.data()));
  return text;
}

}  // namespace dxtally::report
