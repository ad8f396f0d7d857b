#pragma once

// The stacked bar chart: one horizontal bar per row of a grid, its parts the
// row's counts by column.

#include <string>
#include <string_view>

#include "history/views/rows.h"

namespace dxtally::history::render {

// An inline SVG of grid's rows as stacked bars, each part in its column's
// series colour and carrying its count as data-value; what a row's total
// holds beyond its columns (spots of no mode) is a last part of its own.
// rowAxis and countAxis name the axes, label is the chart's accessible name.
std::string StackedBarsSvg(const views::Grid& grid, std::string_view label, std::string_view rowAxis,
                           std::string_view countAxis);

}  // namespace dxtally::history::render
