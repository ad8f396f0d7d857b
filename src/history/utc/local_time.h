#pragma once

// Local time in a time zone, for the views that group by hour and day: a
// day from its local midnight, which lasts 23 or 25 hours where summer time
// begins or ends. The zone is its offset from UTC at each UTC second, as the
// system's tzdata gives it; the times kept and printed in JSON stay UTC.

#include <cstdint>
#include <functional>
#include <string>

namespace dxtally::history::utc {

struct Zone {
  std::string name;  // "Europe/Madrid", "local"; empty for UTC
  // Seconds ahead of UTC at a UTC second; null for UTC.
  std::function<std::int64_t(std::int64_t utc)> offsetAt;
};

// The offset at a UTC second (0 for UTC).
std::int64_t OffsetAt(const Zone& zone, std::int64_t utc);

// The UTC second of the local midnight that starts the local day holding
// `utc`, and of the local midnight after it.
std::int64_t LocalDayStart(const Zone& zone, std::int64_t utc);
std::int64_t NextLocalDayStart(const Zone& zone, std::int64_t dayStart);

// The local hour of the day (0 to 23) and the local date ("2026-03-29") at
// a UTC second.
int LocalHourOfDay(const Zone& zone, std::int64_t utc);
std::string FormatLocalDay(const Zone& zone, std::int64_t utc);

// "+01:00", "-03:30", "+00:00".
std::string FormatOffset(std::int64_t seconds);

// True where the zone is a whole number of hours off UTC at every hour from
// `since` to `until`, so that its hours are UTC hours.
bool WholeHoursOff(const Zone& zone, std::int64_t since, std::int64_t until);

}  // namespace dxtally::history::utc
