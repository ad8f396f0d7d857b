#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dxtally::report {

// Formats a value by a picture of digit positions "#" with at most one point
// ("####", "###", "###.#"), working from the value's NumberText: the fraction
// is cut to the picture's places, rounded up in magnitude when the first cut
// digit is 5 or more, and the text is right-aligned in the picture's width.
// A value that does not fit gives "%", the NumberText without a blank sign
// column, and a blank ('%12345 '), whatever the width.
std::string UsingFormat(std::string_view picture, float value);
std::string UsingFormat(std::string_view picture, std::int16_t value);

// A picture read once: its digit positions before and after the point. Every
// character but the first point stands for a digit position.
struct UsingPicture {
  std::size_t integerPlaces = 0;
  std::size_t fractionPlaces = 0;
  bool hasPoint = false;
};

constexpr UsingPicture ReadPicture(std::string_view picture) {
  const std::size_t point = picture.find('.');
  if (point == std::string_view::npos) return {picture.size(), 0, false};
  return {point, picture.size() - point - 1, true};
}

constexpr std::size_t WidthOf(const UsingPicture& picture) {
  return picture.integerPlaces + (picture.hasPoint ? 1 : 0) + picture.fractionPlaces;
}

// The longest overflow form of a 16-bit value: '%-32768 '.
constexpr std::size_t kMaxOverflowLength = 8;

// Writes UsingFormat of a 16-bit value at `out` and returns its end: the
// picture's width, or at most kMaxOverflowLength bytes when the value
// does not fit. The bytes up to max(width, kMaxOverflowLength) from `out` may
// be written over either way.
inline char* PutUsingFormat(char* out, const UsingPicture& picture, std::int16_t value) {
  // Every 16-bit value is a whole number whose NumberText is its digits, so
  // only the width decides, and the digits go straight into the field.
  const bool negative = value < 0;
  const unsigned magnitude = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const std::size_t digitCount = 1 + (magnitude >= 10 ? 1 : 0) + (magnitude >= 100 ? 1 : 0) +
                                 (magnitude >= 1000 ? 1 : 0) + (magnitude >= 10000 ? 1 : 0);
  if ((negative ? 1 : 0) + digitCount > picture.integerPlaces) {
    *out++ = '%';
    out = std::to_chars(out, out + kMaxOverflowLength - 2, value).ptr;
    *out++ = ' ';
    return out;
  }
  // One store of blanks covers the integer places of every picture the
  // reports use; the digits then take the right end.
  constexpr char kBlanks[kMaxOverflowLength] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (picture.integerPlaces <= sizeof kBlanks) {
    std::memcpy(out, kBlanks, sizeof kBlanks);
  } else {
    std::fill_n(out, picture.integerPlaces, ' ');
  }
  char* const integerEnd = out + picture.integerPlaces;
  char* const digits = integerEnd - digitCount;
  if (negative) digits[-1] = '-';
  std::to_chars(digits, integerEnd, magnitude);
  out = integerEnd;
  if (picture.hasPoint) {
    *out++ = '.';
    out = std::fill_n(out, picture.fractionPlaces, '0');
  }
  return out;
}

}  // namespace dxtally::report
