#pragma once

// What a chart draws of a view's grid: a plan has bands that hardly anyone
// uses, and a chart of empty rows and columns hides the ones that count. The
// tables keep every row and column.

#include "history/views/rows.h"

namespace dxtally::history::render {

// The grid without its columns of no spots, and without its rows of no spots
// where dropRows says so; the totals stay as they are.
views::Grid WithoutEmpty(const views::Grid& grid, bool dropRows);

}  // namespace dxtally::history::render
