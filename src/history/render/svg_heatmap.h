#pragma once

// The heatmap: a grid's counts as cells whose shade grows with the count.

#include <cstdint>
#include <string>
#include <string_view>

#include "history/views/rows.h"

namespace dxtally::history::render {

// How many shades a cell with spots can take; a cell without takes none.
inline constexpr std::uint64_t kHeatShades = 5;

// The shade of count on a scale whose darkest shade holds largest: 0 for no
// spot, else 1 to kHeatShades, by equal parts of the square root of the
// range, so that one busy band or continent leaves the others told apart.
std::uint64_t HeatShade(std::uint64_t count, std::uint64_t largest);

// The least count of shade (1 to kHeatShades) on that scale.
std::uint64_t HeatShadeFloor(std::uint64_t shade, std::uint64_t largest);

// An inline SVG with one column per row of grid (e.g. the hours) and one row
// per column of it (e.g. the bands), each cell carrying its count as
// data-value; columnAxis names the horizontal axis, rowAxis the vertical.
// The darkest shade holds `largest` where it is given (small multiples on one
// scale), else the grid's own largest count.
std::string HeatmapSvg(const views::Grid& grid, std::string_view label, std::string_view columnAxis,
                       std::string_view rowAxis, std::uint64_t largest = 0);

}  // namespace dxtally::history::render
