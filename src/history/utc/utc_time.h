#pragma once

// UTC dates and times, the one way for the readers, the command lines and the
// views: seconds since 1970-01-01T00:00Z, proleptic Gregorian, no leap
// seconds (std::chrono's sys_time). Printed as ISO 8601 to the second with Z.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dxtally::history::utc {

inline constexpr std::int64_t kSecondsPerMinute = 60;
inline constexpr std::int64_t kSecondsPerHour = 3600;
inline constexpr std::int64_t kSecondsPerDay = 86400;

// Whether the date exists (2026-02-29 and 2026-02-31 do not).
bool IsDate(std::int64_t year, unsigned month, unsigned day);

// The UTC midnight that starts the date. For a date that does not exist the
// days run on past the month's end (2026-02-31 is 2026-03-03), as
// std::chrono counts them: check with IsDate first where that matters.
std::int64_t DayStart(std::int64_t year, unsigned month, unsigned day);

// "2026-12-23", exactly, as the UTC second of its midnight; empty for any
// other text or a date that does not exist.
std::optional<std::int64_t> ParseUtcDay(std::string_view text);

// "2026-12-23" (its 00:00Z), "2026-12-23T18", "2026-12-23T18:30",
// "2026-12-23T18:30:15", each optionally ending in "Z"; a blank may stand for
// the "T". Empty for any other text or a date that does not exist.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);

// "2026-12-23T18:30:15Z".
std::string FormatUtcTime(std::int64_t seconds);

// "2026-12-23", the UTC day that holds the time.
std::string FormatUtcDay(std::int64_t seconds);

// The first second of the UTC calendar month that holds the time, and of the
// month `months` later (earlier where negative).
std::int64_t MonthFloor(std::int64_t seconds);
std::int64_t AddMonths(std::int64_t seconds, std::int64_t months);

// "2026-12", the UTC month that holds the time.
std::string FormatUtcMonth(std::int64_t seconds);

// The start of the UTC minute, hour or day (`unit` seconds) that holds the
// time, also before 1970; and the first such start at or after it.
std::int64_t FloorTo(std::int64_t seconds, std::int64_t unit);
std::int64_t CeilTo(std::int64_t seconds, std::int64_t unit);

}  // namespace dxtally::history::utc
