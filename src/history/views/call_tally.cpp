#include "history/views/call_tally.h"

#include <algorithm>

#include "history/store/rollup.h"
#include "history/utc/utc_time.h"
#include "history/views/call_tally_read.h"
#include "history/views/plan_order.h"

namespace dxtally::history::views {
namespace {

using store::Bind;
using store::ColumnText;
using store::Prepare;
using store::Step;

}  // namespace

std::vector<ClassInfo> LoadClasses(const store::Database& db, const Request& request) {
  const bool legacy = request.plan == "legacy";
  auto statement = Prepare(db, legacy ? "SELECT id, legacy_band, legacy_mode, skimmer FROM class"
                                      : "SELECT id, band, mode, skimmer FROM class");
  const PlanOrder order = OrderOf(request.plan);
  auto indexIn = [](const std::vector<std::string>& labels, std::string_view label) {
    const auto found = std::find(labels.begin(), labels.end(), label);
    return found == labels.end() ? std::int16_t{-1} : static_cast<std::int16_t>(found - labels.begin());
  };
  std::vector<ClassInfo> classes;
  while (Step(db, statement.get())) {
    const auto id = sqlite3_column_int64(statement.get(), 0);
    if (id < 0 || id >= (1 << 20)) continue;  // ids are small; a stranger one is not ours to count
    if (classes.size() <= static_cast<std::size_t>(id)) classes.resize(static_cast<std::size_t>(id) + 1);
    ClassInfo& info = classes[static_cast<std::size_t>(id)];
    info.band = ColumnText(statement.get(), 1);
    info.mode = ModeLabel(ColumnText(statement.get(), 2));
    info.bandIndex = info.band == kOutBand ? history::kOutOfPlan : indexIn(order.bands, info.band);
    if (info.bandIndex == -1 && info.band != kOutBand) info.bandIndex = kUnlisted;
    info.modeIndex = indexIn(order.modes, info.mode);
    info.skimmer = sqlite3_column_int(statement.get(), 3) != 0;
    info.selected = (request.who == Who::kAll || (request.who == Who::kSkimmers) == info.skimmer) &&
                    (!request.band || *request.band == info.band);
  }
  return classes;
}

Period ForEachCallClass(const store::Database& db, const Request& request, CallSide side,
                        const std::vector<ClassInfo>& classes,
                        const std::function<void(std::int64_t call, std::int64_t cls, std::uint64_t spots)>& cell) {
  const Period period = request.period;
  if (period.since >= period.until) return period;
  // Several queries: in one read transaction where none is open, so that an
  // import's commit or roll-up between them cannot count a spot twice.
  const bool own = sqlite3_get_autocommit(db.handle.get()) != 0;
  if (own) store::Execute(db, "BEGIN");
  const PeriodParts parts = PartsOf(period, utc::kSecondsPerDay, KeptSince(db));
  // The whole days, those of the part days before the kept spots included,
  // follow one another.
  std::int64_t from = parts.counts.empty() ? 0 : parts.counts.front().since;
  std::int64_t to = parts.counts.empty() ? 0 : parts.counts.front().until;
  for (const Period days : parts.counts) {
    from = std::min(from, days.since);
    to = std::max(to, days.until);
  }
  // The part days from the kept spots, an hour a range, first: a spot costs
  // more to read than a count.
  std::vector<CountRange> ranges;
  for (const Period edge : parts.spots)
    for (std::int64_t hour = edge.since; hour < edge.until; hour = utc::FloorTo(hour, 3600) + 3600)
      ranges.push_back({CountRows::kSpots, hour, std::min(edge.until, utc::FloorTo(hour, 3600) + 3600)});
  if (from < to) {
    // The rolled-up months the whole days cover entirely from the month
    // counts, the days between them from the day counts: a month or a day a
    // range, so that several connections can share them.
    auto addDays = [&](std::int64_t since, std::int64_t until) {
      for (std::int64_t day = since; day < until; day += utc::kSecondsPerDay)
        ranges.push_back({CountRows::kDays, day, std::min(until, day + utc::kSecondsPerDay)});
    };
    auto addMonths = [&](std::int64_t since, std::int64_t until) {
      for (std::int64_t month = since; month < until; month = store::NextMonthStart(month))
        ranges.push_back({CountRows::kMonths, month, store::NextMonthStart(month)});
    };
    std::int64_t daysFrom = from;
    std::int64_t run = 0;
    std::int64_t runEnd = 0;
    for (const std::int64_t month : store::RolledMonths(db)) {
      const std::int64_t next = store::NextMonthStart(month);
      if (month < from || next > to) continue;
      if (run != runEnd && month == runEnd) {
        runEnd = daysFrom = next;
        continue;
      }
      addMonths(run, runEnd);
      addDays(daysFrom, month);
      run = month;
      runEnd = daysFrom = next;
    }
    addMonths(run, runEnd);
    addDays(daysFrom, to);
  }
  ReadCountRanges(db, side, ranges, classes, cell);
  if (own) store::Execute(db, "COMMIT");
  return parts.counted;
}

std::unordered_map<std::int64_t, std::string> CallNames(const store::Database& db,
                                                        const std::vector<std::int64_t>& ids) {
  std::unordered_map<std::int64_t, std::string> names;
  names.reserve(ids.size());
  // Many small queries: in one read transaction where none is open, so the
  // read lock is taken once, not once a call.
  const bool own = sqlite3_get_autocommit(db.handle.get()) != 0;
  if (own) store::Execute(db, "BEGIN");
  auto statement = Prepare(db, "SELECT call FROM call WHERE id = ?1");
  for (const auto id : ids) {
    Bind(db, statement.get(), 1, id);
    if (Step(db, statement.get())) {
      names.emplace(id, ColumnText(statement.get(), 0));
      sqlite3_reset(statement.get());
    }
  }
  statement.reset();
  if (own) store::Execute(db, "COMMIT");
  return names;
}

}  // namespace dxtally::history::views
