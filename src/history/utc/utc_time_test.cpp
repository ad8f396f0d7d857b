/*
 * Pins the UTC parsing, formatting and calendar arithmetic with tables of worked cases, on both
 * sides of 1970. The tests share no state. Some inputs and expected values are made with the
 * functions under test themselves, so a broken parser or formatter also shows up in the month
 * cases.
 */
#include "history/utc/utc_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace dxtally::history::utc {
namespace {

// An empty `formatted` means the text must be refused. "+026-01-01" has the right length and
// dashes, so it takes a check of the digits themselves to turn it down.
TEST(UtcTime, ParsesAndFormats) {
  struct Case {
    std::string_view text;
    std::optional<std::string_view> formatted;
  };
  const Case cases[] = {
      {"2026-12-23", "2026-12-23T00:00:00Z"},
      {"2026-12-23T18", "2026-12-23T18:00:00Z"},
      {"2026-12-23T18:30Z", "2026-12-23T18:30:00Z"},
      {"2026-12-23 18:30:15", "2026-12-23T18:30:15Z"},
      {"2024-02-29", "2024-02-29T00:00:00Z"},
      {"1969-12-31T23:59:59Z", "1969-12-31T23:59:59Z"},
      {"2026-02-29", std::nullopt},
      {"2026-02-31", std::nullopt},
      {"2026-04-31T00:00", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-01-00", std::nullopt},
      {"+026-01-01", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-12-23T24", std::nullopt},
      {"2026-12-23T18:60", std::nullopt},
      {"2026-12-3", std::nullopt},
      {"2026-12-23Z1", std::nullopt},
      {"yesterday", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto seconds = ParseUtcTime(c.text);
    // Ends the test at the first disagreement, so that the expected text is dereferenced below
    // only where there is one.
    ASSERT_EQ(seconds.has_value(), c.formatted.has_value()) << c.text;
    if (seconds) {
      EXPECT_EQ(FormatUtcTime(*seconds), *c.formatted);
    }
  }
  // Ties the parser to the epoch: an offset shared by parsing and formatting would cancel out in
  // the round trips above.
  EXPECT_EQ(ParseUtcTime("1970-01-02"), 86400);
}

TEST(UtcTime, FormatsAcrossYearsAndLeapDays) {
  EXPECT_EQ(FormatUtcTime(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(FormatUtcTime(951782400), "2000-02-29T00:00:00Z");
  EXPECT_EQ(FormatUtcTime(1798761599), "2026-12-31T23:59:59Z");
  // Division that truncates toward zero would put this second in 1970-01-01.
  EXPECT_EQ(FormatUtcTime(-1), "1969-12-31T23:59:59Z");
  EXPECT_EQ(FormatUtcDay(1798761599), "2026-12-31");
}

// A day alone is what --date takes: the whole text, a date that exists.
TEST(UtcTime, ADayAloneAndWhetherADateExists) {
  EXPECT_EQ(ParseUtcDay("2026-03-01"), DayStart(2026, 3, 1));
  EXPECT_EQ(ParseUtcDay("2024-02-29"), 1709164800);
  // "2026-03-01T00" is a form ParseUtcTime takes; here the hour makes it invalid.
  for (const std::string_view text : {"2026-02-31", "2026-02-29", "2026-03-01T00", "2026-3-01", " 2026-03-01", ""}) {
    EXPECT_EQ(ParseUtcDay(text), std::nullopt) << text;
  }
  EXPECT_TRUE(IsDate(2000, 2, 29));
  // Divisible by 100 but not by 400, so no leap year, unlike 2000.
  EXPECT_FALSE(IsDate(1900, 2, 29));
  EXPECT_FALSE(IsDate(2026, 2, 31));
  EXPECT_FALSE(IsDate(2026, 13, 1));
  EXPECT_FALSE(IsDate(2026, 1, 0));
  // std::chrono::year ends at 32767: a year past it must be refused, not wrapped into another one.
  EXPECT_FALSE(IsDate(40000, 1, 1));
  EXPECT_EQ(DayStart(1970, 1, 1), 0);
  EXPECT_EQ(DayStart(1969, 12, 31), -kSecondsPerDay);
}

// Rounding follows time, not distance from zero: -1 by the hour gives -3600 and 0. An exact
// multiple is its own floor and ceiling.
TEST(UtcTime, FloorAndCeilingOfAUnit) {
  const struct {
    std::int64_t seconds, unit, floor, ceiling;
  } cases[] = {
      {0, kSecondsPerHour, 0, 0},
      {1, kSecondsPerHour, 0, kSecondsPerHour},
      {-1, kSecondsPerHour, -kSecondsPerHour, 0},
      {kSecondsPerDay, kSecondsPerDay, kSecondsPerDay, kSecondsPerDay},
      {kSecondsPerDay + 59, kSecondsPerMinute, kSecondsPerDay, kSecondsPerDay + 60},
      {-kSecondsPerDay - 1, kSecondsPerDay, -2 * kSecondsPerDay, -kSecondsPerDay},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloorTo(c.seconds, c.unit), c.floor) << c.seconds;
    EXPECT_EQ(CeilTo(c.seconds, c.unit), c.ceiling) << c.seconds;
  }
}

// The result is a month's start, so the day is dropped and needs no clamping. February 2024 less
// 25 months goes back two years and one month, to January 2022.
TEST(UtcTime, MonthsCarryIntoTheYears) {
  const struct {
    const char* time;
    std::int64_t months;
    const char* start;
  } cases[] = {
      {"2026-12-23T18:30", 0, "2026-12-01T00:00:00Z"},   {"2026-12-23", 1, "2027-01-01T00:00:00Z"},
      {"2026-01-31", -1, "2025-12-01T00:00:00Z"},        {"2026-03-01", -12, "2025-03-01T00:00:00Z"},
      {"2024-02-29T23:59", -25, "2022-01-01T00:00:00Z"}, {"1970-01-01", -1, "1969-12-01T00:00:00Z"},
  };
  for (const auto& c : cases) {
    const auto seconds = ParseUtcTime(c.time);
    ASSERT_TRUE(seconds) << c.time;
    EXPECT_EQ(FormatUtcTime(AddMonths(*seconds, c.months)), c.start) << c.time << " " << c.months;
  }
  EXPECT_EQ(FormatUtcMonth(*ParseUtcTime("2026-12-31T23:59:59")), "2026-12");
  EXPECT_EQ(MonthFloor(*ParseUtcTime("2026-12-31T23:59:59")), *ParseUtcTime("2026-12-01"));
}

}  // namespace
}  // namespace dxtally::history::utc
