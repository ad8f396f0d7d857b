/*
 * Checks which counters a placed and an unplaced spot raise, and that a full counter ends in error
 * 6 instead of wrapping.
 */
#include "stats/classifier.h"

#include <gtest/gtest.h>

#include "base/dos_error.h"

namespace dxtally::stats {
namespace {

TEST(ClassifySpot, CountsModeAndTotalOrReportsUnprocessed) {
  BandTally tally;
  const base::BandPlanEntry* row = ClassifySpot(tally, 14025.0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->band, 7);
  // The same pointer comes back, so a row can be compared by address.
  EXPECT_EQ(ClassifySpot(tally, 14025.0), row);
  EXPECT_EQ(ClassifySpot(tally, 0.0), nullptr);
  EXPECT_EQ(tally.counters[base::kCw][7], 2);
  EXPECT_EQ(tally.counters[base::kTotal][7], 2);
  EXPECT_EQ(tally.unprocessedCount, 1);
  int cells = 0;
  for (const auto& row : tally.counters) {
    for (std::int16_t count : row) cells += count;
  }
  EXPECT_EQ(cells, 4) << "one mode cell and one total per placed spot, nothing else";
}

TEST(ClassifySpot, CounterOverflowIsErrorSix) {
  for (bool unprocessed : {false, true}) {
    BandTally tally;
    // Both counters start full, so either frequency overflows: 14025.0 at the band total, its mode
    // cell still having room, and 0.0 at the unprocessed count.
    tally.counters[base::kTotal][7] = 32767;
    tally.unprocessedCount = 32767;
    try {
      ClassifySpot(tally, unprocessed ? 0.0 : 14025.0);
      ADD_FAILURE() << "no overflow, unprocessed " << unprocessed;
    } catch (const base::DosError& error) {
      EXPECT_EQ(error.number, 6);
    }
  }
}

}  // namespace
}  // namespace dxtally::stats
