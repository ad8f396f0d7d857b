/*
 * Splits a period into whole units, read from the permanent count tables, and part units at its
 * ends, read from the kept spots. ForEachHourCell drives this for hours: it takes the split from
 * PartsOf, with KeptSince as the limit of what spots can still answer, adds both sources into one
 * array and then hands the non-zero sums to the caller. The period it returns may be wider than
 * the one asked for, and NoteCounted records that in the view's context.
 */
#include "history/views/tally.h"

#include <algorithm>
#include <limits>

#include "history/store/hour_counts.h"
#include "history/store/packed_counts.h"
#include "history/utc/utc_time.h"
#include "history/views/call_tally.h"

namespace dxtally::history::views {
namespace {

using store::Bind;
using store::Prepare;
using store::Step;

// The text of a statement, from its parts.
std::string Sql(std::initializer_list<std::string_view> parts) {
  std::string sql;
  for (auto part : parts) sql += part;
  return sql;
}

// A reversed period is empty too, not only one of zero length.
bool IsEmpty(Period period) { return period.since >= period.until; }

}  // namespace

// With hours as the unit, 10:30 to 13:15 gives counts for 11:00 to 13:00 and spots for 10:30 to
// 11:00 and 13:00 to 13:15. Where the first edge lies before the kept spots, 10:00 to 11:00 is
// counted whole instead and `counted` starts at 10:00.
PeriodParts PartsOf(Period period, std::int64_t unit, std::int64_t keptSince) {
  PeriodParts parts;
  parts.counted = period;
  if (IsEmpty(period)) return parts;
  const std::int64_t from = utc::CeilTo(period.since, unit);
  const std::int64_t to = utc::FloorTo(period.until, unit);
  std::vector<Period> edges;
  // Happens only where both ends lie strictly inside the same unit: 10:10 to 10:50 rounds to from
  // 11:00 and to 10:00. Two edges would then be wrong, so the period itself is the one edge.
  if (from > to) {
    edges.push_back(period);  // within one unit
  } else {
    if (from < to) parts.counts.push_back({from, to});
    // From here the two edges lie in different units, so widening both can't count a unit twice.
    // An end already on a unit boundary leaves an edge of zero length, which the loop skips.
    edges.push_back({period.since, from});
    edges.push_back({to, period.until});
  }
  for (const Period edge : edges) {
    if (IsEmpty(edge)) continue;
    // An edge lies within one unit, and KeptSince falls on a day's start, so with hours or days as
    // the unit an edge is never partly kept.
    if (edge.since >= keptSince) {
      parts.spots.push_back(edge);
      continue;
    }
    // Before the kept spots: the unit's count is all there is of it.
    const Period whole{utc::FloorTo(edge.since, unit), utc::FloorTo(edge.since, unit) + unit};
    parts.counts.push_back(whole);
    parts.counted.since = std::min(parts.counted.since, whole.since);
    parts.counted.until = std::max(parts.counted.until, whole.until);
  }
  return parts;
}

std::int64_t KeptSince(const store::Database& db) {
  // The first key of kept_spot.
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  const std::int64_t oldest =
      store::QueryInteger(db, "SELECT coalesce(min(minute) * 60, 9223372036854775807) FROM kept_spot");
  // With no kept spots min() is NULL and the query gives the largest integer, which is returned
  // unrounded: every edge then counts as before the kept spots.
  return oldest == kNone ? kNone : utc::FloorTo(oldest, utc::kSecondsPerDay);
}

void NoteCounted(ViewContext& context, Period counted) {
  if (counted.since != context.period.since || counted.until != context.period.until) {
    context.widened = counted;
  } else {
    context.widened.reset();
  }
}

namespace {

// Binds the kept spots' period: minutes for the key's first column, then
// seconds for the exact edges.
void BindSpotPeriod(const store::Database& db, sqlite3_stmt* statement, Period period) {
  // The minute range is rounded outwards and the seconds then trim it: 10:00:30 to 10:02:10 scans
  // the minutes 10:00, 10:01 and 10:02.
  Bind(db, statement, 1, utc::FloorTo(period.since, 60) / 60);
  Bind(db, statement, 2, utc::CeilTo(period.until, 60) / 60);
  Bind(db, statement, 3, period.since);
  Bind(db, statement, 4, period.until);
}

constexpr std::string_view kSpotPeriod =
    " FROM kept_spot WHERE minute >= ?1 AND minute < ?2 AND minute * 60 + second >= ?3 AND minute * 60 + second < ?4";

}  // namespace

ViewContext ContextOf(const store::Database& db, const Request& request) {
  ViewContext context;
  context.period = request.period;
  context.plan = request.plan;
  context.who = request.who;
  // The version stays empty for the legacy plan, and where the stored version is not above 0.
  if (request.plan != "legacy") {
    const auto version = store::QueryInteger(db, "SELECT version FROM plan WHERE name = '2026'");
    if (version > 0) context.planVersion = std::to_string(version);
  }
  return context;
}

Period ForEachHourCell(const store::Database& db, const Request& request, Period period, HourKey key,
                       const HourCell& cell) {
  // The slot counts below are differences cast to an unsigned type, so a reversed period must not
  // reach them.
  if (IsEmpty(period)) return period;
  Request all = request;
  // Only the copy loses its band: the classes are loaded without that restriction, so a caller
  // that wants one band must pick it from the cells.
  all.band.reset();
  const auto classes = LoadClasses(db, all);
  const PeriodParts parts = PartsOf(period, utc::kSecondsPerHour, KeptSince(db));
  // Summed here by key and class id into one array, rather than by SQL's
  // GROUP BY: a year is some 70 counts an hour, and a sort of them costs far
  // more than the scan. Keys are slots: 1, the 24 hours, the days or the
  // hours of the period counted.
  const std::int64_t firstDay = utc::FloorTo(parts.counted.since, utc::kSecondsPerDay);
  const std::int64_t firstHour = utc::FloorTo(parts.counted.since, utc::kSecondsPerHour);
  std::size_t slots = 1;
  if (key == HourKey::kHourOfDay) slots = 24;
  if (key == HourKey::kDay)
    slots = static_cast<std::size_t>((utc::CeilTo(parts.counted.until, utc::kSecondsPerDay) - firstDay) /
                                     utc::kSecondsPerDay);
  if (key == HourKey::kHour)
    slots = static_cast<std::size_t>((utc::CeilTo(parts.counted.until, utc::kSecondsPerHour) - firstHour) /
                                     utc::kSecondsPerHour);
  const std::size_t width = classes.size();
  // One row of `width` sums per slot: with 70 classes, class 5 of slot 2 is at 2 * 70 + 5 = 145.
  std::vector<std::uint64_t> sums(slots * width);
  auto slotOf = [&](std::int64_t time) -> std::size_t {
    switch (key) {
      case HourKey::kHourOfDay:
        return static_cast<std::size_t>((time - utc::FloorTo(time, utc::kSecondsPerDay)) / utc::kSecondsPerHour);
      case HourKey::kDay:
        return static_cast<std::size_t>((utc::FloorTo(time, utc::kSecondsPerDay) - firstDay) / utc::kSecondsPerDay);
      case HourKey::kHour:
        return static_cast<std::size_t>((utc::FloorTo(time, utc::kSecondsPerHour) - firstHour) / utc::kSecondsPerHour);
      case HourKey::kNone: break;
    }
    return 0;
  };
  auto add = [&](std::int64_t time, std::int64_t cls, std::int64_t spots) {
    // Class ids index `classes` directly, so the range is checked before the lookup.
    if (cls < 0 || static_cast<std::size_t>(cls) >= width || !classes[static_cast<std::size_t>(cls)].selected) return;
    const std::size_t slot = slotOf(time);
    // A time before the first slot gives a negative difference, which the cast turns into a huge
    // index; this drops it as well.
    if (slot >= slots) return;
    sums[slot * width + static_cast<std::size_t>(cls)] += static_cast<std::uint64_t>(spots);
  };
  // A day's counts are one row: the whole hours of a part are those of its
  // days' rows that lie inside it.
  auto statement = Prepare(db, "SELECT day, counts FROM daily_hour_counts WHERE day >= ?1 AND day < ?2");
  for (const Period whole : parts.counts) {
    // Rows are keyed by the start of their day, so the lower bound goes back to it. A part from
    // 22:00 to 03:00 reads both days' rows, and the hour test below keeps five hours of them.
    Bind(db, statement.get(), 1, utc::FloorTo(whole.since, utc::kSecondsPerDay));
    Bind(db, statement.get(), 2, whole.until);
    while (Step(db, statement.get())) {
      const std::int64_t day = sqlite3_column_int64(statement.get(), 0);
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.get(), 1));
      // SQLite gives a null pointer for a zero-length blob; it is read as no counts.
      const std::string_view counts(bytes == nullptr ? "" : bytes,
                                    static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 1)));
      // A day wholly inside the part needs no test of its hours.
      const bool inside = day >= whole.since && day + utc::kSecondsPerDay <= whole.until;
      store::ForEachPackedCount(counts, [&](std::int64_t pair, std::int64_t spots) {
        const std::int64_t hour = day + store::HourOfKey(pair) * utc::kSecondsPerHour;
        if (inside || (hour >= whole.since && hour < whole.until)) add(hour, store::ClassOfKey(pair), spots);
      });
    }
  }
  // Each row here is a single spot, added to the same sums as the packed counts.
  for (const Period edge : parts.spots) {
    auto statement = Prepare(db, Sql({"SELECT minute * 60 + second, class", kSpotPeriod}));
    BindSpotPeriod(db, statement.get(), edge);
    while (Step(db, statement.get()))
      add(sqlite3_column_int64(statement.get(), 0), sqlite3_column_int64(statement.get(), 1), 1);
  }
  // Cells come in ascending key order, then by class id. Empty ones are left out, so a view that
  // shows every hour or day must supply its own zero rows.
  for (std::size_t slot = 0; slot < slots; ++slot) {
    std::int64_t at = 0;
    if (key == HourKey::kHourOfDay) at = static_cast<std::int64_t>(slot);
    if (key == HourKey::kDay) at = firstDay + static_cast<std::int64_t>(slot) * utc::kSecondsPerDay;
    if (key == HourKey::kHour) at = firstHour + static_cast<std::int64_t>(slot) * utc::kSecondsPerHour;
    for (std::size_t cls = 0; cls < width; ++cls) {
      const std::uint64_t spots = sums[slot * width + cls];
      if (spots == 0) continue;
      cell(at, classes[cls], spots);
    }
  }
  return parts.counted;
}

}  // namespace dxtally::history::views
