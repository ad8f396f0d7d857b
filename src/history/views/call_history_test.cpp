/*
 * Runs ComputeCallHistory on a small hand-made store whose counts reach further back than its kept
 * spots, so that the results drawn from each can be told apart. The fixture builds the store and
 * the cty table afresh for each test, and a helper turns a pattern, a side and a period into a
 * view. The expected numbers are counted by hand from the sample spots, so a change to those
 * samples changes them too.
 */
#include "history/views/call_history.h"

#include <gtest/gtest.h>

#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::views {
namespace {

using testing::Utc;

struct CallHistoryTest : ::testing::Test {
  void SetUp() override {
    // The kept spots begin on 2026-12-23; the three of the 22nd are in the
    // counts only.
    testing::MakeHandStore(dir.Path("store.sqlite"), testing::SampleSpots(), "2026-12-23");
    db = store::OpenStore(dir.Path("store.sqlite"), store::Access::kRead);
    cty::ParseCty(testing::kSampleCty, table);
  }
  // The period is half-open: `until` is not part of it. Plan, selection and `top` stay at the
  // request's defaults. "cty.dat" is only carried into the view as a label; the entities come from
  // the table parsed in SetUp.
  CallHistoryView Call(std::string pattern, CallSide side, std::string_view since, std::string_view until,
                       int last = 20) {
    Request request;
    request.period = {Utc(since), Utc(until)};
    return ComputeCallHistory(db, request, {std::move(pattern), side, last}, &table, "cty.dat", std::nullopt);
  }
  // Looks cells up by label, so the tests do not depend on the plan's order. A missing row or
  // column also gives 0, so an expected 0 would not prove that the cell exists.
  static std::uint64_t Cell(const Grid& grid, std::string_view row, std::string_view column) {
    for (const auto& r : grid.rows)
      for (std::size_t i = 0; i < grid.columns.size(); ++i)
        if (r.label == row && grid.columns[i] == column) return r.counts[i];
    return 0;
  }
  // Members are destroyed in reverse order, so the database goes before the directory that holds
  // its file.
  testing::TempDir dir;
  store::Database db;
  cty::CtyTable table;
};

TEST_F(CallHistoryTest, ADxCallByBandModeAndDayWithItsSpottersAndLastSpots) {
  // K1ABC by hand: 22nd 10:05 DL1AA 20m FT8; 23rd 00:10 DL1AA 20m FT8, 00:11
  // W3LPL-# 20m FT8, 00:13 W3LPL-# 40m CW; 24th 00:05 DL1AA 20m FT8.
  const auto view = Call("k1abc", CallSide::kDx, "2026-12-22", "2026-12-25", 3);
  // One spot on the 22nd, three on the 23rd and one on the 24th; the lower-case pattern must find
  // the upper-case call.
  EXPECT_EQ(view.context.spots, 5u);
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_EQ(view.calls[0].call, "K1ABC");
  EXPECT_EQ(view.calls[0].entity, "United States");
  EXPECT_EQ(view.calls[0].continent, "NA");
  EXPECT_EQ(Cell(view.bands, "20m", "FT8"), 4u);
  EXPECT_EQ(Cell(view.bands, "40m", "CW"), 1u);
  EXPECT_EQ(Cell(view.days, "2026-12-22", "20m"), 1u);
  EXPECT_EQ(Cell(view.days, "2026-12-23", "20m"), 2u);
  EXPECT_EQ(Cell(view.days, "2026-12-23", "40m"), 1u);
  EXPECT_EQ(Cell(view.days, "2026-12-24", "20m"), 1u);
  EXPECT_EQ(*view.firstSeen, Utc("2026-12-22"));
  EXPECT_EQ(*view.lastSeen, Utc("2026-12-24"));
  // The partners from the kept spots only: the 22nd's DL1AA is not kept.
  EXPECT_TRUE(view.beforeKept);
  EXPECT_EQ(view.keptPart.since, Utc("2026-12-23"));
  ASSERT_EQ(view.partners.size(), 2u);
  EXPECT_EQ(view.partners[0].call, "DL1AA");
  // The 23rd 00:10 and the 24th 00:05. W3LPL-# has two as well, so the tie is settled by call in
  // byte order.
  EXPECT_EQ(view.partners[0].spots, 2u);
  EXPECT_EQ(view.partners[1].call, "W3LPL-#");
  // The limit of 3 cuts the list, not the partner counts: of four kept spots the oldest, 00:10 on
  // the 23rd, is left out here but still counts for DL1AA.
  ASSERT_EQ(view.lastSpots.size(), 3u);
  EXPECT_EQ(view.lastSpots[0].time, Utc("2026-12-24T00:05"));
  EXPECT_EQ(view.lastSpots[0].spotter, "DL1AA");
  EXPECT_EQ(view.lastSpots[2].time, Utc("2026-12-23T00:11"));
  EXPECT_EQ(view.lastSpots[2].band, "20m");
}

TEST_F(CallHistoryTest, ASpotterAndItsDxCalls) {
  const auto view = Call("W3LPL-#", CallSide::kSpotter, "2026-12-23", "2026-12-24");
  EXPECT_EQ(view.context.spots, 3u);
  // The period starts exactly where the kept spots do, and only an earlier start counts as before
  // them.
  EXPECT_FALSE(view.beforeKept);
  ASSERT_EQ(view.partners.size(), 2u);
  EXPECT_EQ(view.partners[0].call, "K1ABC");
  EXPECT_EQ(view.partners[0].spots, 2u);
  EXPECT_EQ(view.partners[1].call, "EA8/DL1XYZ");
}

// A pattern lists only calls with spots in the period, while a plain call is answered even when
// unknown, with 0 spots; hence one call in the last four cases. "K*" adds up 5 for K1ABC, 1 for
// K1ABD and 1 for KH6ABC.
TEST_F(CallHistoryTest, WildcardsMatchAsAClusterTakesThem) {
  const struct {
    const char* pattern;
    std::uint64_t spots;
    std::size_t calls;
  } cases[] = {
      {"K1AB?", 6, 2},    // K1ABC and K1ABD
      {"K*", 7, 3},       // and KH6ABC
      {"*DL1XYZ", 2, 2},  // DL1XYZ and EA8/DL1XYZ
      {"K1AB", 0, 1},     // no wildcard: that call alone, never seen
      {"K[1]ABC", 0, 1},  // a bracket is no class
      {"%", 0, 1},        // nor are LIKE's wildcards
      {"K1AB_", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto view = Call(c.pattern, CallSide::kDx, "2026-12-22", "2026-12-25");
    EXPECT_EQ(view.context.spots, c.spots);
    EXPECT_EQ(view.calls.size(), c.calls);
  }
  // Only the opening bracket is wrapped: without an open class, GLOB reads "]" as itself.
  EXPECT_EQ(GlobOf("vp8*[a]"), "VP8*[[]A]");
}

TEST_F(CallHistoryTest, APeriodBeforeTheKeptSpotsHasCountsButNoPartners) {
  const auto view = Call("K1ABC", CallSide::kDx, "2026-12-22", "2026-12-23");
  EXPECT_EQ(view.context.spots, 1u);
  EXPECT_TRUE(view.beforeKept);
  // The start of the kept part is clamped to the period's end, the 23rd, which leaves it empty,
  // and the kept spots are not queried.
  EXPECT_EQ(view.keptPart.since, view.keptPart.until);
  EXPECT_TRUE(view.partners.empty());
  EXPECT_TRUE(view.lastSpots.empty());
}

}  // namespace
}  // namespace dxtally::history::views
