#pragma once

// The views' tables of counts: made with their labels, a column found or
// added for a label the plan does not list, a count added to a cell, and a
// change against a period before.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/views/call_tally.h"
#include "history/views/rows.h"

namespace dxtally::history::views {

// A grid of zeros with a row per label of `rows` and a column per label of
// `columns`, and its totals row.
Grid EmptyGrid(std::vector<std::string> rows, std::vector<std::string> columns);

// The hours of a day as rows are labelled: "00" to "23".
std::vector<std::string> HourOfDayLabels();

// The plan's bands, low to high, then "out".
std::vector<std::string> BandColumns(std::string_view plan);

// The index of the column `label`. A label the grid lacks is added with a
// zero in every row: before the last column (a band the plan does not list
// goes before "out") where `beforeLast`, else at the end.
std::size_t ColumnOf(Grid& grid, std::string_view label, bool beforeLast = true);

// The column of a class's band in a grid of BandColumns of its plan: the
// plan's bands by their index, "out" last, and a band the plan does not list
// by ColumnOf.
std::size_t BandColumn(Grid& grid, const ClassInfo& info);

// The column of a class's mode in a grid whose columns begin with its plan's
// modes: the plan's modes by their index, any other mode by ColumnOf, at the
// end.
std::size_t ModeColumn(Grid& grid, const ClassInfo& info);

// Adds `spots` to a cell, its row's total and the totals row.
void AddToCell(Grid& grid, std::size_t row, std::size_t column, std::uint64_t spots);

// The change from `before` spots to `now`.
Change ChangeOf(std::uint64_t now, std::uint64_t before);

}  // namespace dxtally::history::views
