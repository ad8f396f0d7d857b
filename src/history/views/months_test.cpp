/*
 * Runs the month view over a small store of hand-written spots and checks its rows, cells and
 * year-before comparisons. The spots are laid out so that one month has only partly counted days a
 * year before, one has a spot to compare with, and one has a true zero. Each test builds its own
 * store, then asks for a period through the fixture.
 */
#include "history/views/months.h"

#include <gtest/gtest.h>

#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"

namespace dxtally::history::views {
namespace {

using testing::Utc;

// Two Novembers and two Decembers; the counts begin mid-November 2025, the
// kept spots in December 2026.
const std::vector<testing::HandSpot> kSpots = {
    {"2025-11-15T08:00", "DL1AA", "K1ABC", "20m", "FT8"}, {"2025-11-15T09:00", "DL1AA", "K1ABC", "20m", "FT8"},
    {"2025-12-03T10:00", "DL1AA", "JA1XX", "40m", "CW"},  {"2026-11-20T10:00", "OH2BH", "K1ABC", "20m", "SSB"},
    {"2026-12-02T10:00", "OH2BH", "JA1XX", "20m", "CW"},  {"2026-12-02T10:01", "AA1AA", "JA1XX", "20m", "CW"},
    {"2026-12-02T10:02", "DL1AA", "JA1XX", "20m", "FT8"}, {"2026-12-02T14:00", "DL1AA", "KH6ABC", "40m", "CW"},
    {"2027-01-05T00:30", "DL1AA", "KH6ABC", "out", "-"},
};

// `db` is declared after `dir`, so it is destroyed first, before the directory its file lies in.
struct MonthsTest : ::testing::Test {
  void SetUp() override {
    testing::MakeHandStore(dir.Path("store.sqlite"), kSpots, "2026-12-01");
    db = store::OpenStore(dir.Path("store.sqlite"), store::Access::kRead);
  }
  MonthsView Months(std::string_view since, std::string_view until) {
    Request request;
    request.period = {Utc(since), Utc(until)};
    return ComputeMonths(db, request);
  }
  testing::TempDir dir;
  store::Database db;
};

// Looks the band up by label, since its index depends on the plan. A band without a column also
// gives 0, so a zero does not prove that the column exists. The row is not checked: assert the
// number of rows first.
std::uint64_t Cell(const Grid& grid, std::size_t row, std::string_view band) {
  for (std::size_t i = 0; i < grid.columns.size(); ++i)
    if (grid.columns[i] == band) return grid.rows[row].counts[i];
  return 0;
}

TEST_F(MonthsTest, MonthByBandAgainstTheYearBefore) {
  const MonthsView view = Months("2026-11-01", "2027-02-01");
  // The end is exclusive, so February 2027 gets no row.
  ASSERT_EQ(view.grid.rows.size(), 3u);
  EXPECT_EQ(view.grid.rows[0].label, "2026-11");
  EXPECT_EQ(view.grid.rows[2].label, "2027-01");
  // Counted by hand from the spots above.
  EXPECT_EQ(view.grid.rows[0].total, 1u);
  EXPECT_EQ(Cell(view.grid, 1, "20m"), 3u);
  EXPECT_EQ(Cell(view.grid, 1, "40m"), 1u);
  EXPECT_EQ(Cell(view.grid, 2, "out"), 1u);
  // One spot in November, four in December and one in January.
  EXPECT_EQ(view.grid.totals.total, 6u);
  EXPECT_EQ(view.context.spots, 6u);
  ASSERT_TRUE(view.countsSince);
  // The first counted hour is that of the earliest spot, not the start of its day or month.
  EXPECT_EQ(*view.countsSince, Utc("2025-11-15T08"));
  // November 2025 was counted from the 15th on only: no comparison.
  EXPECT_FALSE(view.changes[0].compared);
  ASSERT_TRUE(view.changes[1].compared);
  EXPECT_EQ(view.changes[1].yearBefore.since, Utc("2025-12-01"));
  EXPECT_EQ(view.changes[1].yearBefore.until, Utc("2026-01-01"));
  EXPECT_EQ(view.changes[1].change.before, 1u);
  // Four spots against one: 4 - 1 = 3, which is 300 percent of the one before.
  EXPECT_EQ(view.changes[1].change.delta, 3);
  ASSERT_TRUE(view.changes[1].change.percent);
  EXPECT_DOUBLE_EQ(*view.changes[1].change.percent, 300.0);
  // January 2026 has no spots but lies after the counts begin, so its zero is a real count and is
  // compared; only the percent is missing.
  ASSERT_TRUE(view.changes[2].compared);
  EXPECT_EQ(view.changes[2].change.before, 0u);
  EXPECT_FALSE(view.changes[2].change.percent);
}

TEST_F(MonthsTest, APartMonthAgainstTheSamePartAYearBefore) {
  // Up to noon of the 2nd: the three morning spots, against none by noon of
  // 2025-12-02 (that December's spot came on the 3rd).
  const MonthsView view = Months("2026-12-01", "2026-12-02T12");
  ASSERT_EQ(view.grid.rows.size(), 1u);
  // The fourth spot of that day, at 14:00, lies past the end of the period.
  EXPECT_EQ(view.grid.rows[0].total, 3u);
  ASSERT_TRUE(view.changes[0].compared);
  EXPECT_EQ(view.changes[0].yearBefore.since, Utc("2025-12-01"));
  EXPECT_EQ(view.changes[0].yearBefore.until, Utc("2025-12-02T12"));
  EXPECT_EQ(view.changes[0].change.before, 0u);
}

TEST_F(MonthsTest, AMonthBeforeTheCountsIsZeroAndNotCompared) {
  const MonthsView view = Months("2025-10-01", "2025-11-01");
  // Rows come from the period and not from the spots, so a month without any counts still has one.
  ASSERT_EQ(view.grid.rows.size(), 1u);
  EXPECT_EQ(view.context.spots, 0u);
  EXPECT_FALSE(view.changes[0].compared);
}

}  // namespace
}  // namespace dxtally::history::views
