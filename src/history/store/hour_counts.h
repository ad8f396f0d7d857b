#pragma once

// The hour counts, kept for ever: a row of daily_hour_counts a UTC day, whose
// counts are packed (packed_counts.h) by hour of the day and class. See
// version 8 of the schema.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/store/count_map.h"
#include "history/store/database.h"

namespace dxtally::history::store {

constexpr std::int64_t kHoursPerDay = 24;

// The key of an hour of the day (0 to 23) and class in a day's counts, and
// back.
constexpr std::int64_t HourCountKey(std::int64_t hourOfDay, std::int64_t cls) { return cls * kHoursPerDay + hourOfDay; }
constexpr std::int64_t HourOfKey(std::int64_t key) { return key % kHoursPerDay; }
constexpr std::int64_t ClassOfKey(std::int64_t key) { return key / kHoursPerDay; }

// The start (UTC) of the hour and of the day that hold `time`.
constexpr std::int64_t HourStart(std::int64_t time) {
  const std::int64_t remainder = time % 3600;
  return time - (remainder < 0 ? remainder + 3600 : remainder);
}
constexpr std::int64_t DayStart(std::int64_t time) {
  const std::int64_t remainder = time % 86400;
  return time - (remainder < 0 ? remainder + 86400 : remainder);
}

// Counts by hour (a row's period: an hour's start) of one call or path (its
// call: 0 for the hour counts) packed as a row a UTC day: the pairs of its
// hours of the day and classes, in key order.
struct PackedDay {
  std::int64_t call = 0;
  std::int64_t day = 0;
  std::string counts;
};

// Every (call, day) of `hours`, in that order.
std::vector<PackedDay> PackHoursByDay(const CountMap& hours);

// Adds counts by hour (period: an hour's start; call 0) to the rows of their
// days, one statement a day; within the caller's transaction.
void AddHourCounts(const Database& db, const CountMap& hours);

// The first and the last hour that has counts (their starts), none in a
// store without counts.
struct CountedHours {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
std::optional<CountedHours> FindCountedHours(const Database& db);

}  // namespace dxtally::history::store
