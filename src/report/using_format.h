#pragma once

#include <cstdint>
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

}  // namespace dxtally::report
