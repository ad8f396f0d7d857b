#pragma once

// What the page's SVG charts share: the scale of a count axis, the series'
// colour classes and the text of an SVG element.

#include <cstdint>
#include <string>
#include <string_view>

namespace dxtally::history::render {

// A count axis from 0 to top in ticks of step: step is 1, 2 or 5 times a
// power of ten, top the least multiple of step at or above the largest value,
// with at most five ticks past 0. An axis of nothing runs from 0 to 1.
struct CountAxis {
  std::uint64_t top = 1;
  std::uint64_t step = 1;
};
CountAxis NiceCountAxis(std::uint64_t largest);

// How many series have a colour of their own; series past that repeat the
// colours with a dashed line or a hatched fill.
inline constexpr std::size_t kSeriesColours = 12;

// The CSS class of series i: "s0" to "s11", then again with "d" for dashed.
std::string SeriesClass(std::size_t series);

// An SVG <text> at (x, y) with the given attributes (e.g. "text-anchor=\"end\""),
// its content escaped.
std::string SvgText(double x, double y, std::string_view attributes, std::string_view content);

// An SVG <line> of the given class from (x1, y1) to (x2, y2).
std::string SvgLine(std::string_view classes, double x1, double y1, double x2, double y2);

// The opening tag of an inline SVG of the given size in user units, which
// scales to the width of its box; label is its accessible name.
std::string SvgOpen(double width, double height, std::string_view label);

}  // namespace dxtally::history::render
