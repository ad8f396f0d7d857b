/*
 * Builds the month by band grid, then sets each month's total beside the matching span a year
 * earlier. The first pass adds day cells to rows found through the list of month starts. The
 * second walks that same list and needs the counted period returned by the first, because that
 * period, not the one asked for, decides which part of a month is compared.
 */
#include "history/views/months.h"

#include <algorithm>

#include "history/store/hour_counts.h"
#include "history/utc/utc_time.h"
#include "history/views/call_tally.h"
#include "history/views/grid.h"
#include "history/views/plan_order.h"
#include "history/views/tally.h"

namespace dxtally::history::views {
namespace {

std::optional<std::int64_t> CountsSince(const store::Database& db) {
  const auto hours = store::FindCountedHours(db);
  if (!hours) return std::nullopt;
  return hours->first;
}

}  // namespace

MonthsView ComputeMonths(const store::Database& db, const Request& request) {
  MonthsView view;
  view.context = ContextOf(db, request);
  view.countsSince = CountsSince(db);
  const Period period = request.period;
  std::vector<std::int64_t> starts;
  std::vector<std::string> months;
  // Starting from the month's floor gives a period that begins mid-month its row. The end is
  // exclusive: 2026-11-15 to 2027-01-01 gives two rows, November and December.
  for (std::int64_t month = utc::MonthFloor(period.since); month < period.until; month = utc::AddMonths(month, 1)) {
    starts.push_back(month);
    months.push_back(utc::FormatUtcMonth(month));
  }
  view.grid = EmptyGrid(std::move(months), BandColumns(request.plan));
  const Period counted = ForEachHourCell(db, request, period, HourKey::kDay,
                                         [&](std::int64_t day, const ClassInfo& info, std::uint64_t spots) {
                                           // The months start at midnight, so a day lies in one month.
                                           const auto found = std::upper_bound(starts.begin(), starts.end(), day);
                                           // A day before the first month has no row, and the
                                           // subtraction below would wrap around.
                                           if (found == starts.begin()) return;
                                           // The search gives the first month starting after the
                                           // day, so the row is the one before: with November,
                                           // December and January, 2 December finds January at 2
                                           // and gives row 1.
                                           const auto row = static_cast<std::size_t>(found - starts.begin() - 1);
                                           // The column is looked up for each cell because a band
                                           // outside the plan may insert one and shift "out".
                                           AddToCell(view.grid, row, BandColumn(view.grid, info), spots);
                                         });
  NoteCounted(view.context, counted);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // The part of the month counted, at the same offsets into the month a
    // year before (a month a year before is never shorter but for February,
    // whose 29th is then cut at the month's end).
    const std::int64_t month = starts[i];
    const std::int64_t next = utc::AddMonths(month, 1);
    const std::int64_t then = utc::AddMonths(month, -12);
    const std::int64_t thenNext = utc::AddMonths(month, -11);
    const std::int64_t from = std::max(counted.since, month) - month + then;
    // Counted up to noon on 2 December, the offset is 36 hours, so the span ends at noon on 2
    // December a year before. All of February 2028 would reach 2 March 2027 and is cut to 1 March.
    const std::int64_t to = std::min(std::min(counted.until, next) - month + then, thenNext);
    MonthChange change;
    // Keeps the span from running backwards: counting from noon on 29 February 2028 puts `from`
    // past the cut end, which gives an empty span.
    change.yearBefore = {from, std::max(from, to)};
    // The counts must reach back to the start of the span; a partial overlap would understate the
    // year before.
    change.compared = view.countsSince && *view.countsSince <= from;
    if (change.compared) {
      std::uint64_t before = 0;
      ForEachHourCell(db, request, change.yearBefore, HourKey::kNone,
                      [&](std::int64_t, const ClassInfo&, std::uint64_t spots) { before += spots; });
      change.change = ChangeOf(view.grid.rows[i].total, before);
    }
    // Added for uncompared months too, so that changes[i] stays with grid row i.
    view.changes.push_back(change);
  }
  view.context.spots = view.grid.totals.total;
  return view;
}

}  // namespace dxtally::history::views
