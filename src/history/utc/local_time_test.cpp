/*
 * Checks day starts, local hours and offsets against two made-up zones, one that changes its
 * clocks and one fixed at a half hour. Times go in as UTC text through ParseUtcTime and come back
 * through FormatUtcTime, so the results rest on both. A table drives the day cases, each start
 * feeding the search for the next.
 */
#include "history/utc/local_time.h"

#include <gtest/gtest.h>

#include "history/utc/utc_time.h"

namespace dxtally::history::utc {
namespace {

// The text must parse, as the optional is dereferenced unchecked.
std::int64_t At(std::string_view text) { return *ParseUtcTime(text); }

// One hour ahead of UTC, two from 2026-03-29T01:00Z: the change of a
// central European spring, without the system's tzdata.
const Zone kSpring{"Spring", [](std::int64_t t) { return t < At("2026-03-29T01:00") ? 3600 : 7200; }};
const Zone kHalfHour{"Half", [](std::int64_t) { return std::int64_t{5 * 3600 + 1800}; }};

TEST(LocalTime, DaysFromLocalMidnight) {
  const struct {
    const Zone* zone;
    const char* time;
    const char* dayStart;
    const char* nextDay;
    const char* day;
    int hour;
  } cases[] = {
      {&kSpring, "2026-03-28T23:30", "2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z", "2026-03-29", 0},
      {&kSpring, "2026-03-29T01:30", "2026-03-28T23:00:00Z", "2026-03-29T22:00:00Z", "2026-03-29", 3},
      {&kSpring, "2026-03-29T22:00", "2026-03-29T22:00:00Z", "2026-03-30T22:00:00Z", "2026-03-30", 0},
      {&kHalfHour, "2026-10-24T18:29", "2026-10-23T18:30:00Z", "2026-10-24T18:30:00Z", "2026-10-24", 23},
      {&kHalfHour, "2026-10-24T18:30", "2026-10-24T18:30:00Z", "2026-10-25T18:30:00Z", "2026-10-25", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    // For 01:30Z on the 29th the offset of 7200 puts midnight at 22:00Z; the offset there is 3600,
    // so the start settles at 23:00Z and the day lasts 23 hours.
    const std::int64_t start = LocalDayStart(*c.zone, At(c.time));
    EXPECT_EQ(FormatUtcTime(start), c.dayStart);
    EXPECT_EQ(FormatUtcTime(NextLocalDayStart(*c.zone, start)), c.nextDay);
    EXPECT_EQ(FormatLocalDay(*c.zone, At(c.time)), c.day);
    EXPECT_EQ(LocalHourOfDay(*c.zone, At(c.time)), c.hour);
  }
}

TEST(LocalTime, OffsetsAndWholeHours) {
  EXPECT_EQ(FormatOffset(3600), "+01:00");
  EXPECT_EQ(FormatOffset(-9000), "-02:30");
  EXPECT_EQ(FormatOffset(0), "+00:00");
  EXPECT_TRUE(WholeHoursOff(kSpring, At("2026-03-28"), At("2026-03-31")));
  // The first hour already fails: 19800 % 3600 is 1800.
  EXPECT_FALSE(WholeHoursOff(kHalfHour, At("2026-03-28"), At("2026-03-28T01")));
  EXPECT_TRUE(WholeHoursOff(Zone{}, At("2026-03-28"), At("2026-03-31")));
}

}  // namespace
}  // namespace dxtally::history::utc
