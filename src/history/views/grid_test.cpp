/*
 * Checks how a grid gains columns while cells are filled, and how the change between two counts is
 * worked out. One test finds columns by class and one by label. Both expect a column added late to
 * go before the last one, "out", unless the caller asks for the end. An insertion shifts the
 * columns after it, so counts already stored must move along and an index taken earlier may go
 * stale.
 */
#include "history/views/grid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dxtally::history::views {
namespace {

TEST(Grid, AClassFindsItsBandColumnByThePlansIndexAndAnUnlistedBandBeforeOut) {
  Grid grid = EmptyGrid({"a"}, BandColumns("2026"));
  // "out" is last, so this is both the number of plan bands and the index of "out" before any
  // insertion, which is where "5m" must land.
  const std::size_t planBands = grid.columns.size() - 1;
  struct Case {
    const char* band;
    std::int16_t index;
    std::string label;  // of the column given
  };
  // The cases share one grid and run in order: the second "out" means something only once "5m" has
  // been inserted, and the second "5m" only after the first.
  const Case cases[] = {
      {"20m", 7, "20m"},       {"out", history::kOutOfPlan, "out"}, {"5m", kUnlisted, "5m"},  // added before "out"
      {"2200m", 0, "2200m"},   {"out", history::kOutOfPlan, "out"},                           // still last
      {"5m", kUnlisted, "5m"},                                                                // not added twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    ClassInfo info;
    info.band = c.band;
    info.bandIndex = c.index;
    const std::size_t column = BandColumn(grid, info);
    ASSERT_LT(column, grid.columns.size());
    EXPECT_EQ(grid.columns[column], c.label);
  }
  // The plan's bands, "out" and a single "5m", although "5m" was asked for twice.
  EXPECT_EQ(grid.columns.size(), planBands + 2);
  EXPECT_EQ(grid.columns[planBands], "5m");
}

TEST(Grid, ALabelTheGridLacksGetsAColumnOfZerosBeforeOutOrAtTheEnd) {
  struct Case {
    const char* label;
    bool beforeLast;
    std::size_t column;
    std::vector<std::string> columns;
  };
  const Case cases[] = {
      {"20m", true, 1, {"40m", "20m", "out"}},          // there already: not added again
      {"60m", true, 2, {"40m", "20m", "60m", "out"}},   // a band the plan does not list
      {"FT8", false, 3, {"40m", "20m", "out", "FT8"}},  // a mode, after the others
  };
  for (const auto& c : cases) {
    Grid grid = EmptyGrid({"a", "b"}, {"40m", "20m", "out"});
    // Index 2 is "out" only until a column is inserted: with "60m" added, these 5 spots must be
    // found at index 3.
    AddToCell(grid, 0, 2, 5);  // in "out"
    AddToCell(grid, 1, 0, 3);
    const std::size_t column = ColumnOf(grid, c.label, c.beforeLast);
    EXPECT_EQ(column, c.column) << c.label;
    EXPECT_EQ(grid.columns, c.columns) << c.label;
    // Row 1 then holds 3 + 2 = 5 spots, and the grid 5 + 5 = 10, in every case.
    AddToCell(grid, 1, column, 2);
    // The counts moved with their columns, the new one started at zero.
    const std::size_t out =
        static_cast<std::size_t>(std::find(grid.columns.begin(), grid.columns.end(), "out") - grid.columns.begin());
    EXPECT_EQ(grid.rows[0].counts[out], 5U) << c.label;
    EXPECT_EQ(grid.rows[1].counts[column], 2U) << c.label;
    EXPECT_EQ(grid.rows[1].total, 5U) << c.label;
    EXPECT_EQ(grid.totals.total, 10U) << c.label;
    for (const auto& row : grid.rows) EXPECT_EQ(row.counts.size(), grid.columns.size()) << c.label;
  }
}

TEST(Grid, AChangeHasAPercentOnlyAgainstSpotsBefore) {
  EXPECT_EQ(ChangeOf(150, 100).delta, 50);
  // A missing percent becomes 0 here, so it fails the comparison instead of throwing.
  EXPECT_DOUBLE_EQ(ChangeOf(150, 100).percent.value_or(0), 50.0);
  EXPECT_DOUBLE_EQ(ChangeOf(0, 4).percent.value_or(0), -100.0);
  // With nothing before there is no base to divide by, so only the delta is given.
  EXPECT_FALSE(ChangeOf(7, 0).percent.has_value());
  EXPECT_EQ(ChangeOf(7, 0).delta, 7);
}

}  // namespace
}  // namespace dxtally::history::views
