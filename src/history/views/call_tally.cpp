#include "history/views/call_tally.h"

#include <algorithm>

#include "history/store/rollup.h"
#include "history/views/call_tally_read.h"
#include "history/views/plan_order.h"
#include "history/views/tally_sums.h"
#include "history/utc/utc_time.h"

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
  std::vector<ClassInfo> classes;
  while (Step(db, statement.get())) {
    const auto id = sqlite3_column_int64(statement.get(), 0);
    if (id < 0 || id >= (1 << 20)) continue;  // ids are small; a stranger one is not ours to count
    if (classes.size() <= static_cast<std::size_t>(id)) classes.resize(static_cast<std::size_t>(id) + 1);
    ClassInfo& info = classes[static_cast<std::size_t>(id)];
    info.band = ColumnText(statement.get(), 1);
    info.mode = ModeLabel(ColumnText(statement.get(), 2));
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
  const bool spotter = side == CallSide::kSpotter;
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
  if (from < to) {
    // The rolled-up months the whole days cover entirely, in runs of
    // months one after another; the days between them from the day counts,
    // a day a range so that several connections can share them.
    std::vector<CountRange> ranges;
    auto addDays = [&](std::int64_t since, std::int64_t until) {
      for (std::int64_t day = since; day < until; day += utc::kSecondsPerDay)
        ranges.push_back({false, day, std::min(until, day + utc::kSecondsPerDay)});
    };
    auto addMonths = [&](std::int64_t since, std::int64_t until) {
      for (std::int64_t month = since; month < until; month = store::NextMonthStart(month))
        ranges.push_back({true, month, store::NextMonthStart(month)});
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
    ReadCountRanges(db, side, ranges, classes, cell);
  }
  // The part days from the kept spots: summed here by call and class, which
  // costs less than SQL's GROUP BY and its sort.
  IdTable<std::uint64_t> edgeSums;
  for (const Period edge : parts.spots) {
    // Minutes for the index on time / 60, then seconds for the exact edges.
    auto statement = Prepare(db, spotter ? "SELECT spotter, class FROM spot_row WHERE format <> 3"
                                           " AND time / 60 >= ?1 AND time / 60 < ?2 AND time >= ?3 AND time < ?4"
                                         : "SELECT dx, class FROM spot_row WHERE format <> 3"
                                           " AND time / 60 >= ?1 AND time / 60 < ?2 AND time >= ?3 AND time < ?4");
    Bind(db, statement.get(), 1, utc::FloorTo(edge.since, 60) / 60);
    Bind(db, statement.get(), 2, utc::CeilTo(edge.until, 60) / 60);
    Bind(db, statement.get(), 3, edge.since);
    Bind(db, statement.get(), 4, edge.until);
    while (Step(db, statement.get())) {
      const auto cls = sqlite3_column_int64(statement.get(), 1);
      if (cls < 0 || static_cast<std::size_t>(cls) >= classes.size() ||
          !classes[static_cast<std::size_t>(cls)].selected)
        continue;
      ++At(edgeSums, CallClassKey(sqlite3_column_int64(statement.get(), 0), cls));
    }
  }
  ForEachEntry(edgeSums,
               [&](std::uint64_t key, std::uint64_t spots) { cell(CallOfKey(key), ClassOfKey(key), spots); });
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
