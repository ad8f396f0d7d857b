#pragma once

// The line chart: one line per column of a grid over its rows (e.g. one line
// per band over the days).

#include <string>
#include <string_view>

#include "history/views/rows.h"

namespace dxtally::history::render {

// An inline SVG with grid's rows along the horizontal axis and one line per
// column in its series colour, each point carrying its count as data-value.
// Row labels of the form YYYY-MM-DD are shown as MM-DD.
std::string LinesSvg(const views::Grid& grid, std::string_view label, std::string_view rowAxis,
                     std::string_view countAxis);

}  // namespace dxtally::history::render
