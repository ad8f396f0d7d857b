#include "history/utc/local_time.h"

#include <cstdio>

#include "history/utc/utc_time.h"

namespace dxtally::history::utc {

std::int64_t OffsetAt(const Zone& zone, std::int64_t utc) { return zone.offsetAt ? zone.offsetAt(utc) : 0; }

std::int64_t LocalDayStart(const Zone& zone, std::int64_t utc) {
  const std::int64_t midnight = FloorTo(utc + OffsetAt(zone, utc), kSecondsPerDay);
  // The offset at midnight may differ from the one at `utc` where the clocks
  // change that day: take midnight's own, twice over for the day it changes.
  std::int64_t start = midnight - OffsetAt(zone, utc);
  for (int i = 0; i < 2; ++i) start = midnight - OffsetAt(zone, start);
  return start;
}

std::int64_t NextLocalDayStart(const Zone& zone, std::int64_t dayStart) {
  // Past the longest day (25 hours) and back to its midnight.
  return LocalDayStart(zone, dayStart + kSecondsPerDay + 2 * kSecondsPerHour);
}

int LocalHourOfDay(const Zone& zone, std::int64_t utc) {
  const std::int64_t local = utc + OffsetAt(zone, utc);
  return static_cast<int>((local - FloorTo(local, kSecondsPerDay)) / kSecondsPerHour);
}

std::string FormatLocalDay(const Zone& zone, std::int64_t utc) { return FormatUtcDay(utc + OffsetAt(zone, utc)); }

std::string FormatOffset(std::int64_t seconds) {
  const char sign = seconds < 0 ? '-' : '+';
  const std::int64_t magnitude = seconds < 0 ? -seconds : seconds;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%02d:%02d", sign, static_cast<int>(magnitude / kSecondsPerHour),
                static_cast<int>(magnitude % kSecondsPerHour / kSecondsPerMinute));
  return buffer;
}

bool WholeHoursOff(const Zone& zone, std::int64_t since, std::int64_t until) {
  if (!zone.offsetAt) return true;
  for (std::int64_t hour = FloorTo(since, kSecondsPerHour); hour < until; hour += kSecondsPerHour)
    if (OffsetAt(zone, hour) % kSecondsPerHour != 0) return false;
  return OffsetAt(zone, since) % kSecondsPerHour == 0;
}

}  // namespace dxtally::history::utc
