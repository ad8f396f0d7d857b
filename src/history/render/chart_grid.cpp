/*
 * Copies a counted grid into a smaller one for drawing and leaves the source as it was.
 */
#include "history/render/chart_grid.h"

namespace dxtally::history::render {

views::Grid WithoutEmpty(const views::Grid& grid, bool dropRows) {
  std::vector<std::size_t> kept;
  for (std::size_t c = 0; c < grid.columns.size(); ++c) {
    // A column that the totals do not reach counts as empty.
    if (c < grid.totals.counts.size() && grid.totals.counts[c] > 0) kept.push_back(c);
  }
  views::Grid chart;
  chart.totals = {grid.totals.label, {}, grid.totals.total};
  for (const std::size_t c : kept) {
    chart.columns.push_back(grid.columns[c]);
    chart.totals.counts.push_back(grid.totals.counts[c]);
  }
  for (const views::GridRow& row : grid.rows) {
    // The row's total decides, not its cells, so spots outside every column keep their row.
    if (dropRows && row.total == 0) continue;
    views::GridRow line{row.label, {}, row.total};
    // A short row is filled with 0, which keeps each row as wide as the columns.
    for (const std::size_t c : kept) line.counts.push_back(c < row.counts.size() ? row.counts[c] : 0);
    chart.rows.push_back(std::move(line));
  }
  return chart;
}

}  // namespace dxtally::history::render
