/*
 * Builds the views' count tables and keeps them rectangular: each row and the totals hold one
 * count per column. A class is first resolved to a column, which may insert one, and spots are
 * then added by index. An insertion before "out" moves "out", so indices taken earlier for it go
 * stale.
 */
#include "history/views/grid.h"

#include <algorithm>

#include "history/views/plan_order.h"

namespace dxtally::history::views {

Grid EmptyGrid(std::vector<std::string> rows, std::vector<std::string> columns) {
  Grid grid;
  grid.columns = std::move(columns);
  grid.rows.reserve(rows.size());
  // The columns must already be in place, as their number sizes each row.
  for (auto& label : rows) grid.rows.push_back({std::move(label), std::vector<std::uint64_t>(grid.columns.size()), 0});
  grid.totals = {"total", std::vector<std::uint64_t>(grid.columns.size()), 0};
  return grid;
}

std::vector<std::string> HourOfDayLabels() {
  std::vector<std::string> hours;
  hours.reserve(24);
  for (int h = 0; h < 24; ++h) hours.push_back((h < 10 ? "0" : "") + std::to_string(h));
  return hours;
}

std::vector<std::string> BandColumns(std::string_view plan) {
  auto bands = OrderOf(plan).bands;
  bands.emplace_back(kOutBand);
  return bands;
}

std::size_t ColumnOf(Grid& grid, std::string_view label, bool beforeLast) {
  auto found = std::find(grid.columns.begin(), grid.columns.end(), label);
  if (found != grid.columns.end()) return static_cast<std::size_t>(found - grid.columns.begin());
  // With columns "20m", "out", a new label goes in at 1 and "out" moves to 2.
  const std::size_t at = beforeLast && !grid.columns.empty() ? grid.columns.size() - 1 : grid.columns.size();
  grid.columns.insert(grid.columns.begin() + static_cast<std::ptrdiff_t>(at), std::string(label));
  for (auto& row : grid.rows) row.counts.insert(row.counts.begin() + static_cast<std::ptrdiff_t>(at), 0);
  grid.totals.counts.insert(grid.totals.counts.begin() + static_cast<std::ptrdiff_t>(at), 0);
  return at;
}

std::size_t BandColumn(Grid& grid, const ClassInfo& info) {
  if (info.bandIndex >= 0) return static_cast<std::size_t>(info.bandIndex);
  // Taken from the current size, as added bands move "out"; the plan's own bands keep their
  // indices.
  if (info.bandIndex == history::kOutOfPlan) return grid.columns.size() - 1;
  return ColumnOf(grid, info.band);
}

std::size_t ModeColumn(Grid& grid, const ClassInfo& info) {
  if (info.modeIndex >= 0) return static_cast<std::size_t>(info.modeIndex);
  return ColumnOf(grid, info.mode, false);
}

// Neither index is checked: both must lie within the grid.
void AddToCell(Grid& grid, std::size_t row, std::size_t column, std::uint64_t spots) {
  grid.rows[row].counts[column] += spots;
  grid.rows[row].total += spots;
  grid.totals.counts[column] += spots;
  grid.totals.total += spots;
}

Change ChangeOf(std::uint64_t now, std::uint64_t before) {
  Change change;
  change.before = before;
  // Signed before subtracting, so a fall is negative: 30 after 40 gives -10, or -25 percent. From
  // zero, percent stays at its default.
  change.delta = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(before);
  if (before > 0) change.percent = 100.0 * static_cast<double>(change.delta) / static_cast<double>(before);
  return change;
}

}  // namespace dxtally::history::views
