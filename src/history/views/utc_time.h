#pragma once

// UTC times as the history's command line takes them and its outputs print
// them: ISO 8601, to the second, always with Z.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dxtally::history::views {

inline constexpr std::int64_t kSecondsPerHour = 3600;
inline constexpr std::int64_t kSecondsPerDay = 86400;

// "2026-12-23" (its 00:00Z), "2026-12-23T18", "2026-12-23T18:30",
// "2026-12-23T18:30:15", each optionally ending in "Z"; a blank may stand for
// the "T". Empty for any other text or a date that does not exist.
std::optional<std::int64_t> ParseUtcTime(std::string_view text);

// "2026-12-23T18:30:15Z".
std::string FormatUtcTime(std::int64_t seconds);

// "2026-12-23", the UTC day that holds the time.
std::string FormatUtcDay(std::int64_t seconds);

// The start of the UTC hour or day that holds the time (also before 1970).
std::int64_t FloorTo(std::int64_t seconds, std::int64_t unit);

}  // namespace dxtally::history::views
