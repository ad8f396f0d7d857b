/*
 * Checks the views against small stores of hand-written spots whose sums can be added up on paper.
 * The fixture builds one store per test and opens it for reading; most tests ask for 23 December
 * 2026, which holds eight spots, and check that the same eight come back split by band, hour, call
 * or continent. The last test builds its own store over four months and compares the views before
 * and after the monthly roll-up.
 */
#include "history/views/views.h"

#include <gtest/gtest.h>

#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/store/rollup.h"
#include "history/temp_dir.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::views {
namespace {

using testing::Utc;

struct ViewsTest : ::testing::Test {
  void SetUp() override {
    testing::MakeHandStore(dir.Path("store.sqlite"), testing::SampleSpots(), "2026-12-23");
    db = store::OpenStore(dir.Path("store.sqlite"), store::Access::kRead);
  }
  static Request Day() {
    Request request;
    request.period = {Utc("2026-12-23"), Utc("2026-12-24")};
    return request;
  }
  // The counts of a grid row, by column label, zeros left out.
  static std::map<std::string, std::uint64_t> CellsOf(const Grid& grid, std::string_view row) {
    // A label that is not in the grid gives an empty map, just as a row without counts does, so an
    // empty result alone does not prove that the row exists.
    std::map<std::string, std::uint64_t> cells;
    for (const auto& r : grid.rows) {
      if (r.label != row) continue;
      for (std::size_t i = 0; i < grid.columns.size(); ++i)
        if (r.counts[i] != 0) cells[grid.columns[i]] = r.counts[i];
    }
    return cells;
  }
  // Declared before db because members are destroyed in reverse order: the database has to be
  // closed before the directory that holds its file goes.
  testing::TempDir dir;
  store::Database db;
};

using Cells = std::map<std::string, std::uint64_t>;

// The figures cross-check each other: 5 spots by people and 3 by skimmers make 8, and so do 5 on
// 20m, 2 on 40m and 1 out of the plan.
TEST_F(ViewsTest, BandsByModeWithTheChangeAgainstTheDayBefore) {
  const BandsView view = ComputeBands(db, Day());
  EXPECT_EQ(view.context.spots, 8u);
  EXPECT_EQ(view.people, 5u);
  EXPECT_EQ(view.skimmers, 3u);
  EXPECT_EQ(view.context.planVersion, "1");
  EXPECT_EQ(view.before.since, Utc("2026-12-22"));
  EXPECT_EQ(view.before.until, Utc("2026-12-23"));
  ASSERT_EQ(view.grid.rows.size(), 19u);  // 18 bands and "out"
  EXPECT_EQ(view.grid.rows.back().label, "out");
  EXPECT_EQ(CellsOf(view.grid, "20m"), (Cells{{"CW", 1}, {"SSB", 2}, {"FT8", 2}}));
  EXPECT_EQ(CellsOf(view.grid, "40m"), (Cells{{"CW", 2}}));
  // No cells, although the row's total is 1 below: a spot out of the plan has no mode column and
  // counts in totals only.
  EXPECT_EQ(CellsOf(view.grid, "out"), Cells{});
  struct Expected {
    std::string_view band;
    std::uint64_t total;
    std::uint64_t before;
    std::int64_t delta;
    std::optional<double> percent;
  };
  // The percentage is empty wherever the period before had no spots, whether the count rose, as on
  // 40m, or stayed at zero, as on 6m.
  const Expected expected[] = {
      {"80m", 0, 1, -1, -100.0},      {"40m", 2, 0, 2, std::nullopt}, {"20m", 5, 2, 3, 150.0},
      {"out", 1, 0, 1, std::nullopt}, {"6m", 0, 0, 0, std::nullopt},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.band));
    // The position found in the rows also picks the entry in changes, which checks that the two
    // run in step.
    std::size_t i = 0;
    while (view.grid.rows[i].label != e.band) ++i;
    EXPECT_EQ(view.grid.rows[i].total, e.total);
    EXPECT_EQ(view.changes[i].before, e.before);
    EXPECT_EQ(view.changes[i].delta, e.delta);
    EXPECT_EQ(view.changes[i].percent, e.percent);
  }
  EXPECT_EQ(view.grid.totals.total, 8u);
  EXPECT_EQ(view.grid.totals.counts[0], 3u);  // CW
  EXPECT_EQ(view.totalChange.before, 3u);
  EXPECT_EQ(view.totalChange.delta, 5);
  ASSERT_TRUE(view.totalChange.percent);
  // A rise from 3 to 8 is 5/3 of the earlier count, which has no exact binary form, hence the
  // tolerance.
  EXPECT_NEAR(*view.totalChange.percent, 500.0 / 3.0, 1e-9);
}

TEST_F(ViewsTest, PartialHoursAtTheEdgesComeFromTheKeptSpots) {
  Request request = Day();
  // Starts in mid-minute and ends within an hour, so neither the first nor the last hour can be
  // taken whole; a spot at 00:12 would be left out and the one at 00:13 is in.
  request.period = {Utc("2026-12-23T00:12:30"), Utc("2026-12-23T23:50")};
  const BandsView view = ComputeBands(db, request);
  EXPECT_EQ(view.context.spots, 4u);  // 00:13, 13:00, 13:01, 23:40
  // These cells hold three of the four spots; the fourth is out of the plan and so has no cell.
  EXPECT_EQ(CellsOf(view.grid, "20m"), (Cells{{"SSB", 2}}));
  EXPECT_EQ(CellsOf(view.grid, "40m"), (Cells{{"CW", 1}}));
  // The same edges for the calls, whose whole units are days.
  const SpottersView spotters = ComputeSpotters(db, request);
  EXPECT_EQ(spotters.total, 4u);
  ASSERT_EQ(spotters.rows.size(), 4u);
  // Four spotters with one spot each, so the call alone decides the order.
  EXPECT_EQ(spotters.rows[0].call, "AA1AA");
  EXPECT_EQ(spotters.rows[3].call, "W3LPL-#");
}

TEST_F(ViewsTest, WhoAndPlanSelectTheCounts) {
  Request request = Day();
  request.who = Who::kSkimmers;
  const BandsView skimmers = ComputeBands(db, request);
  EXPECT_EQ(skimmers.context.spots, 3u);
  EXPECT_EQ(CellsOf(skimmers.grid, "20m"), (Cells{{"FT8", 1}}));
  request.who = Who::kPeople;
  EXPECT_EQ(ComputeBands(db, request).context.spots, 5u);
  request.who = Who::kAll;
  request.plan = "legacy";
  const HoursView legacy = ComputeHours(db, request);
  // The same four spots of that hour as under the default plan, now under the other plan's band
  // names.
  EXPECT_EQ(CellsOf(legacy.grid, "00"), (Cells{{"L20m", 2}, {"L40m", 2}}));
}

TEST_F(ViewsTest, HoursAndDays) {
  const HoursView hours = ComputeHours(db, Day());
  ASSERT_EQ(hours.grid.rows.size(), 24u);
  EXPECT_EQ(CellsOf(hours.grid, "00"), (Cells{{"20m", 2}, {"40m", 2}}));
  EXPECT_EQ(CellsOf(hours.grid, "13"), (Cells{{"20m", 2}}));
  // Here the columns are bands, so "out" has a cell of its own, unlike in the bands view, where
  // the columns are modes.
  EXPECT_EQ(CellsOf(hours.grid, "23"), (Cells{{"20m", 1}, {"out", 1}}));
  EXPECT_EQ(hours.grid.rows[12].total, 0u);
  EXPECT_EQ(hours.grid.totals.total, 8u);

  // Only the start moves. The end, 24 December 00:00, is exclusive, so there are two rows and no
  // empty third one.
  Request request = Day();
  request.period.since = Utc("2026-12-22");
  const DaysView days = ComputeDays(db, request);
  ASSERT_EQ(days.grid.rows.size(), 2u);
  EXPECT_EQ(days.grid.rows[0].label, "2026-12-22");
  EXPECT_EQ(CellsOf(days.grid, "2026-12-22"), (Cells{{"20m", 2}, {"80m", 1}}));
  EXPECT_EQ(CellsOf(days.grid, "2026-12-23"), (Cells{{"20m", 5}, {"40m", 2}, {"out", 1}}));
  EXPECT_EQ(days.grid.totals.total, 11u);
}

TEST_F(ViewsTest, SpottersRankedByCountThenCall) {
  Request request = Day();
  const SpottersView all = ComputeSpotters(db, request);
  EXPECT_EQ(all.total, 8u);
  EXPECT_EQ(all.spotters, 5u);
  std::vector<std::pair<std::string, std::uint64_t>> got;
  for (const auto& row : all.rows) got.emplace_back(row.call, row.spots);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint64_t>>{
                     {"W3LPL-#", 3}, {"DL1AA", 2}, {"AA1AA", 1}, {"EA8ZZ", 1}, {"OH2BH", 1}}));
  EXPECT_EQ(all.rows[0].rank, 1);
  EXPECT_EQ(all.rows[4].rank, 5);
  EXPECT_TRUE(all.rows[0].skimmer);
  EXPECT_FALSE(all.rows[1].skimmer);
  EXPECT_DOUBLE_EQ(all.rows[0].share, 3.0 / 8.0);

  request.top = 2;
  EXPECT_EQ(ComputeSpotters(db, request).rows.size(), 2u);
  // Wide enough again that the band filter, not the cut, explains the shorter list and the total
  // of 5.
  request.top = 20;
  request.band = "20m";
  const SpottersView band = ComputeSpotters(db, request);
  EXPECT_EQ(band.total, 5u);
  got.clear();
  for (const auto& row : band.rows) got.emplace_back(row.call, row.spots);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::uint64_t>>{
                     {"DL1AA", 2}, {"AA1AA", 1}, {"OH2BH", 1}, {"W3LPL-#", 1}}));
}

TEST_F(ViewsTest, DxWithItsBandsAndModes) {
  const DxView view = ComputeDx(db, Day());
  EXPECT_EQ(view.total, 8u);
  EXPECT_EQ(view.calls, 5u);
  ASSERT_EQ(view.rows.size(), 5u);
  EXPECT_EQ(view.rows[0].call, "K1ABC");
  EXPECT_EQ(view.rows[0].spots, 3u);
  // In the plan's order, with 40m ahead of 20m, since the labels are read back from bits by index.
  EXPECT_EQ(view.rows[0].bands, (std::vector<std::string>{"40m", "20m"}));
  EXPECT_EQ(view.rows[0].modes, (std::vector<std::string>{"CW", "FT8"}));
  EXPECT_EQ(view.rows[1].call, "JA1XX");
  EXPECT_EQ(view.rows[2].call, "DL1XYZ");
  EXPECT_EQ(view.rows[2].bands, (std::vector<std::string>{"out"}));
  EXPECT_EQ(view.rows[2].modes, (std::vector<std::string>{"none"}));
  // The call with a prefix stays apart from DL1XYZ. Both have one spot, as has KH6ABC, so these
  // three are in byte order.
  EXPECT_EQ(view.rows[3].call, "EA8/DL1XYZ");
  EXPECT_EQ(view.rows[4].call, "KH6ABC");
}

TEST_F(ViewsTest, ContinentsAndEntities) {
  cty::CtyTable table;
  ASSERT_FALSE(cty::ParseCty(testing::kSampleCty, table));
  const ContinentsView view = ComputeContinents(db, Day(), &table, "cty.dat", std::nullopt);
  EXPECT_FALSE(view.ctyError);
  // The spotters' continents follow from their calls: DL1AA with two spots and OH2BH with one make
  // the 3 for Europe, while AA1AA and W3LPL-# share the 4 of North America.
  EXPECT_EQ(CellsOf(view.spotters, "EU"), (Cells{{"20m", 3}}));
  EXPECT_EQ(CellsOf(view.spotters, "NA"), (Cells{{"20m", 2}, {"40m", 2}}));
  EXPECT_EQ(CellsOf(view.spotters, "AF"), (Cells{{"out", 1}}));
  EXPECT_EQ(CellsOf(view.dx, "NA"), (Cells{{"20m", 2}, {"40m", 1}}));
  EXPECT_EQ(CellsOf(view.dx, "AS"), (Cells{{"20m", 2}}));
  EXPECT_EQ(CellsOf(view.dx, "EU"), (Cells{{"out", 1}}));
  EXPECT_EQ(CellsOf(view.dx, "AF"), (Cells{{"40m", 1}}));
  EXPECT_EQ(CellsOf(view.dx, "OC"), (Cells{{"20m", 1}}));
  EXPECT_EQ(view.dx.totals.total, 8u);
  std::vector<std::pair<std::string, std::uint64_t>> got;
  for (const auto& row : view.entities) got.emplace_back(row.name, row.spots);
  EXPECT_EQ(
      got, (std::vector<std::pair<std::string, std::uint64_t>>{
               {"United States", 3}, {"Japan", 2}, {"Canary Islands", 1}, {"Fed. Rep. of Germany", 1}, {"Hawaii", 1}}));

  const ContinentsView none = ComputeContinents(db, Day(), nullptr, "/nowhere/cty.dat", "/nowhere/cty.dat: not found");
  EXPECT_EQ(none.ctyError, "/nowhere/cty.dat: not found");
  EXPECT_TRUE(none.entities.empty());
  EXPECT_EQ(none.dx.totals.total, 0u);
}

TEST_F(ViewsTest, AnEmptyPeriodGivesZeros) {
  Request request = Day();
  request.period = {Utc("2025-01-01"), Utc("2025-01-02")};
  EXPECT_EQ(ComputeBands(db, request).context.spots, 0u);
  EXPECT_EQ(ComputeHours(db, request).grid.totals.total, 0u);
  EXPECT_TRUE(ComputeSpotters(db, request).rows.empty());
  EXPECT_TRUE(ComputeDx(db, request).rows.empty());
  // The check looks at the whole store and not at a period, so it stays false although the views
  // above are empty.
  EXPECT_FALSE(StoreIsEmpty(db));
}

TEST_F(ViewsTest, MetricsOfTheLastCompleteHourAndDay) {
  // At 00:20 the hour from 00:00 is still running, so the last complete one began at 23:00 the day
  // before. Its two samples match the 23 row of the hours view, and the day's samples add up to
  // its 8 spots.
  const MetricsView view = ComputeMetrics(db, "2026", Utc("2026-12-24T00:20"));
  EXPECT_EQ(view.lastHour.since, Utc("2026-12-23T23:00"));
  EXPECT_EQ(view.lastDay.since, Utc("2026-12-23T00:00"));
  ASSERT_EQ(view.hour.size(), 2u);
  EXPECT_EQ(view.hour[0].band, "20m");
  EXPECT_EQ(view.hour[0].mode, "CW");
  EXPECT_EQ(view.hour[0].kind, "person");
  EXPECT_EQ(view.hour[1].band, "out");
  std::uint64_t day = 0;
  for (const auto& sample : view.day) day += sample.spots;
  EXPECT_EQ(day, 8u);
  EXPECT_EQ(view.linesRead, 14u);
  EXPECT_EQ(view.linesRejected, 2u);
  EXPECT_EQ(view.lastImport, 1797984060);
}

// Spots over four months; the views of periods that cover October and
// November whole, or November only, and other months in part, before and
// after the months that are over (September to November) are rolled up: the
// same figures both ways.
TEST(MonthCounts, ViewsReadTheSameSumsBeforeAndAfterTheRollUp) {
  const testing::TempDir dir;
  const std::string path = dir.Path("store.sqlite");
  // Two spots lie one minute apart on either side of the end of October, so a month cut at the
  // wrong place would shift a count.
  const std::vector<testing::HandSpot> spots = {
      {"2026-09-10T10:00", "DL1AA", "K1ABC", "20m", "CW"},  // before the periods
      {"2026-09-20T10:00", "OH2BH", "K1ABC", "20m", "CW"},
      {"2026-10-10T10:00", "DL1AA", "K1ABC", "20m", "CW"},
      {"2026-10-20T10:00", "DL1AA", "K1ABC", "20m", "CW"},
      {"2026-10-31T23:59", "W3LPL-#", "K1ABC", "40m", "CW", true},
      {"2026-11-01T00:00", "DL1AA", "JA1XX", "20m", "FT8"},
      {"2026-11-15T12:00", "DL1AA", "K1ABC", "20m", "CW"},
      {"2026-11-15T12:00", "W3LPL-#", "K1ABC", "20m", "CW", true},
      {"2026-11-30T23:00", "OH2BH", "JA1XX", "15m", "SSB"},
      {"2026-12-01T00:30", "OH2BH", "K1ABC", "20m", "CW"},
      {"2026-12-09T23:30", "DL1AA", "JA1XX", "20m", "FT8"},  // after the period
  };
  testing::MakeHandStore(path, spots);
  Request request;
  request.top = 10;
  cty::CtyTable table;
  ASSERT_FALSE(cty::ParseCty(testing::kSampleCty, table));
  struct Figures {
    std::vector<std::pair<std::string, std::uint64_t>> spotters;
    std::vector<std::pair<std::string, std::uint64_t>> dx;
    std::vector<std::vector<std::string>> dxBands;
    std::vector<std::uint64_t> continents;
  };
  auto expectSame = [](const Figures& got, const Figures& want) {
    EXPECT_EQ(got.spotters, want.spotters);
    EXPECT_EQ(got.dx, want.dx);
    EXPECT_EQ(got.dxBands, want.dxBands);
    EXPECT_EQ(got.continents, want.continents);
  };
  // Reads request at the time of the call, so the period has to be set first. The store is opened
  // afresh each time and closed on return, so no reader is open during the roll-up and later reads
  // see its result.
  auto figures = [&] {
    const store::Database db = store::OpenStore(path, store::Access::kRead);
    Figures f;
    for (const auto& row : ComputeSpotters(db, request).rows) f.spotters.emplace_back(row.call, row.spots);
    for (const auto& row : ComputeDx(db, request).rows) {
      f.dx.emplace_back(row.call, row.spots);
      f.dxBands.push_back(row.bands);
    }
    const ContinentsView continents = ComputeContinents(db, request, &table, "cty.dat", std::nullopt);
    for (const Grid* grid : {&continents.spotters, &continents.dx})
      for (const auto& row : grid->rows) f.continents.insert(f.continents.end(), row.counts.begin(), row.counts.end());
    return f;
  };
  using Calls = std::vector<std::pair<std::string, std::uint64_t>>;
  // Leaves out the first and the last spot, so nine remain. October and November are whole;
  // September and December are covered in part, and their spots must not be taken from a sum of
  // the full month.
  request.period = {Utc("2026-09-15"), Utc("2026-12-09T12:00")};
  const Figures wide = figures();
  EXPECT_EQ(wide.spotters, (Calls{{"DL1AA", 4}, {"OH2BH", 3}, {"W3LPL-#", 2}}));
  EXPECT_EQ(wide.dx, (Calls{{"K1ABC", 7}, {"JA1XX", 2}}));
  // Now October is cut as well, which drops its spot of the 10th along with the September one:
  // DL1AA goes from 4 to 3 and K1ABC from 7 to 5.
  request.period = {Utc("2026-10-15"), Utc("2026-12-09T12:00")};
  const Figures narrow = figures();
  EXPECT_EQ(narrow.spotters, (Calls{{"DL1AA", 3}, {"OH2BH", 2}, {"W3LPL-#", 2}}));
  EXPECT_EQ(narrow.dx, (Calls{{"K1ABC", 5}, {"JA1XX", 2}}));
  {
    const store::Database db = store::OpenStore(path, store::Access::kWrite);
    // Were nothing rolled up, the comparisons below would pass without testing anything, so the
    // number of months is asserted.
    ASSERT_EQ(store::RollUpMonths(db), 3);
  }
  // The request still holds the narrow period here; the wide one is set again before its own
  // comparison.
  expectSame(figures(), narrow);
  request.period = {Utc("2026-09-15"), Utc("2026-12-09T12:00")};
  expectSame(figures(), wide);
}

}  // namespace
}  // namespace dxtally::history::views
