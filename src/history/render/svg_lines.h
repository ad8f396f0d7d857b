#pragma once

// Small multiples of lines: one small chart per column of a grid over its
// rows (e.g. one chart per band over the days), all on one count scale, so
// that no two lines need telling apart by colour and their heights compare.

#include <string>
#include <string_view>

#include "history/views/rows.h"

namespace dxtally::history::render {

// A block of inline SVGs, one per column of grid in its order, each titled
// with the column's label and holding one line over grid's rows; every
// point carries its count as data-value. The count axis of each runs from 0
// to the same top, set by the largest count of the grid. Row labels of the
// form YYYY-MM-DD are shown as MM-DD.
std::string SmallMultiplesSvg(const views::Grid& grid, std::string_view label, std::string_view rowAxis);

}  // namespace dxtally::history::render
