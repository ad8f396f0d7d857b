/*
 * Builds the hours and days views by a time zone's local clock. Counts are read by UTC time and
 * only then placed in a local hour or day, from the hour counts where the zone is whole hours off
 * UTC and otherwise from the kept spots. For the second case ZoneProblem has to be asked first,
 * because the count itself does not notice that the kept spots begin after the period does.
 */
#include "history/views/zoned.h"

#include <algorithm>
#include <unordered_map>

#include "history/utc/utc_time.h"
#include "history/views/call_tally.h"
#include "history/views/grid.h"
#include "history/views/plan_order.h"
#include "history/views/tally.h"

namespace dxtally::history::views {
namespace {

using Cell = std::function<void(std::int64_t time, const ClassInfo& info, std::uint64_t spots)>;

// Counts of the period by a UTC time that lies in one local hour: the UTC
// hour where the zone is whole hours off UTC (from the hour counts), else
// the minute (from the kept spots, which ZoneProblem has checked hold the
// period). Returns the period counted.
Period ForEachZonedCell(const store::Database& db, const Request& request, const utc::Zone& zone, const Cell& cell) {
  const Period period = request.period;
  if (utc::WholeHoursOff(zone, period.since, period.until)) {
    return ForEachHourCell(
        db, request, period, HourKey::kHour,
        [&](std::int64_t hour, const ClassInfo& info, std::uint64_t spots) { cell(hour, info, spots); });
  }
  // The classes are loaded for a copy of the request without its band, so a band set in the
  // request does not narrow this count.
  Request all = request;
  all.band.reset();
  const auto classes = LoadClasses(db, all);
  // The bounds on minute take the whole minutes around the period, and those on seconds cut it
  // exactly. For 90 to 200 seconds, minutes 1 to 3 are read and seconds 90 to 199 counted. The
  // time handed on is the minute's start, here 60, which can lie before the period.
  auto statement =
      store::Prepare(db,
                     "SELECT minute * 60, class, count(*) FROM kept_spot WHERE minute >= ?1 AND minute < ?2"
                     " AND minute * 60 + second >= ?3 AND minute * 60 + second < ?4 GROUP BY 1, 2");
  store::Bind(db, statement.get(), 1, utc::FloorTo(period.since, 60) / 60);
  store::Bind(db, statement.get(), 2, utc::CeilTo(period.until, 60) / 60);
  store::Bind(db, statement.get(), 3, period.since);
  store::Bind(db, statement.get(), 4, period.until);
  while (store::Step(db, statement.get())) {
    const auto cls = sqlite3_column_int64(statement.get(), 1);
    if (cls < 0 || static_cast<std::size_t>(cls) >= classes.size()) continue;
    const ClassInfo& info = classes[static_cast<std::size_t>(cls)];
    if (info.selected)
      cell(sqlite3_column_int64(statement.get(), 0), info,
           static_cast<std::uint64_t>(sqlite3_column_int64(statement.get(), 2)));
  }
  return period;
}

void Add(Grid& grid, std::size_t row, const ClassInfo& info, std::uint64_t spots) {
  AddToCell(grid, row, BandColumn(grid, info), spots);
}

}  // namespace

std::optional<std::string> ZoneProblem(const store::Database& db, const Request& request, const utc::Zone& zone) {
  const Period period = request.period;
  if (utc::WholeHoursOff(zone, period.since, period.until)) return std::nullopt;
  const std::int64_t keptSince = KeptSince(db);
  // Only the start matters. With no kept spots KeptSince is INT64_MAX, so a normal period falls
  // through to the message.
  if (period.since >= keptSince) return std::nullopt;
  std::string problem = "--tz " + zone.name + " is " + utc::FormatOffset(utc::OffsetAt(zone, period.since)) +
                        " off UTC, not a whole number of hours, so its hours come from the kept spots only";
  if (keptSince == INT64_MAX) return problem + ", and the store keeps none";
  return problem + ", which begin " + utc::FormatUtcTime(keptSince) + ": give a period from then on";
}

void NoteZone(ViewContext& context, const utc::Zone& zone) {
  context.zone = zone.name;
  context.zoneOffsets.clear();
  const Period period = CountedPeriod(context);
  // Looks at each hour and keeps every offset once, in order of appearance, so a clock change
  // within the period gives two. The since + 1 makes an empty period still yield one offset, and
  // the max below keeps the first look from falling before the period.
  for (std::int64_t hour = utc::FloorTo(period.since, utc::kSecondsPerHour);
       hour < std::max(period.until, period.since + 1); hour += utc::kSecondsPerHour) {
    std::string offset = utc::FormatOffset(utc::OffsetAt(zone, std::max(hour, period.since)));
    if (std::find(context.zoneOffsets.begin(), context.zoneOffsets.end(), offset) == context.zoneOffsets.end())
      context.zoneOffsets.push_back(std::move(offset));
  }
}

HoursView ComputeZonedHours(const store::Database& db, const Request& request, const utc::Zone& zone) {
  HoursView view;
  view.context = ContextOf(db, request);
  view.grid = EmptyGrid(HourOfDayLabels(), BandColumns(request.plan));
  NoteCounted(view.context,
              ForEachZonedCell(db, request, zone, [&](std::int64_t time, const ClassInfo& info, std::uint64_t spots) {
                // When clocks go back, two UTC hours share one local hour and add up in the same
                // row.
                Add(view.grid, static_cast<std::size_t>(utc::LocalHourOfDay(zone, time)), info, spots);
              }));
  NoteZone(view.context, zone);
  view.context.spots = view.grid.totals.total;
  return view;
}

DaysView ComputeZonedDays(const store::Database& db, const Request& request, const utc::Zone& zone) {
  DaysView view;
  view.context = ContextOf(db, request);
  std::vector<std::string> days;
  // Steps by local midnights instead of 86400 seconds, since a day with a clock change is shorter
  // or longer. Labels, spans and grid rows share one index.
  for (std::int64_t day = utc::LocalDayStart(zone, request.period.since); day < request.period.until;
       day = utc::NextLocalDayStart(zone, day)) {
    days.push_back(utc::FormatLocalDay(zone, day));
    view.spans.push_back({day, utc::NextLocalDayStart(zone, day)});
  }
  view.grid = EmptyGrid(days, BandColumns(request.plan));
  NoteCounted(view.context,
              ForEachZonedCell(db, request, zone, [&](std::int64_t time, const ClassInfo& info, std::uint64_t spots) {
                // Finds the first span that begins after the time; the one before it is the
                // candidate. With spans starting at 0, 100 and 200, a time of 100 or 150 gives row
                // 1. Times outside the spans are dropped.
                const auto found = std::upper_bound(view.spans.begin(), view.spans.end(), time,
                                                    [](std::int64_t t, const Period& span) { return t < span.since; });
                if (found == view.spans.begin()) return;
                const auto row = static_cast<std::size_t>(found - view.spans.begin() - 1);
                if (time < view.spans[row].until) Add(view.grid, row, info, spots);
              }));
  NoteZone(view.context, zone);
  view.context.spots = view.grid.totals.total;
  return view;
}

}  // namespace dxtally::history::views
