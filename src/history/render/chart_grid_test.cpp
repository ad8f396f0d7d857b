/*
 * Checks WithoutEmpty on two grids written out by hand: one with empty columns and an empty row,
 * tried with and without dropRows, and one whose only column is empty although its row has a
 * total.
 */
#include "history/render/chart_grid.h"

#include <gtest/gtest.h>

namespace dxtally::history::render {
namespace {

TEST(WithoutEmpty, DropsTheColumnsAndRowsOfNoSpotsAndKeepsTheTotals) {
  views::Grid grid;
  grid.columns = {"160m", "40m", "20m", "out"};
  grid.rows = {{"CW", {0, 2, 1, 0}, 3}, {"SSB", {0, 0, 0, 0}, 0}, {"FT8", {0, 0, 4, 0}, 4}};
  grid.totals = {"total", {0, 2, 5, 0}, 7};

  // 160m and out total 0 and go, so CW's {0, 2, 1, 0} becomes {2, 1}; SSB stays, as {0, 0}.
  const views::Grid columnsOnly = WithoutEmpty(grid, false);
  EXPECT_EQ(columnsOnly.columns, (std::vector<std::string>{"40m", "20m"}));
  ASSERT_EQ(columnsOnly.rows.size(), 3u);
  EXPECT_EQ(columnsOnly.rows[0].counts, (std::vector<std::uint64_t>{2, 1}));
  EXPECT_EQ(columnsOnly.rows[1].counts, (std::vector<std::uint64_t>{0, 0}));
  EXPECT_EQ(columnsOnly.totals.counts, (std::vector<std::uint64_t>{2, 5}));
  EXPECT_EQ(columnsOnly.totals.total, 7u);

  // SSB has a total of 0 and goes too, which moves FT8 from index 2 to 1.
  const views::Grid both = WithoutEmpty(grid, true);
  ASSERT_EQ(both.rows.size(), 2u);
  EXPECT_EQ(both.rows[1].label, "FT8");
  EXPECT_EQ(both.rows[1].counts, (std::vector<std::uint64_t>{0, 4}));
  EXPECT_EQ(both.rows[1].total, 4u);

  // A row whose total holds spots of no column (out of the plan) stays.
  views::Grid out;
  out.columns = {"CW"};
  out.rows = {{"out", {0}, 2}};
  out.totals = {"total", {0}, 2};
  // The only column goes, and the row stays on its total of 2.
  const views::Grid kept = WithoutEmpty(out, true);
  EXPECT_TRUE(kept.columns.empty());
  ASSERT_EQ(kept.rows.size(), 1u);
  EXPECT_EQ(kept.rows[0].total, 2u);
}

}  // namespace
}  // namespace dxtally::history::render
