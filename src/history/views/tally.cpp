#include "history/views/tally.h"

#include <algorithm>
#include <limits>

#include "history/utc/utc_time.h"
#include "history/views/call_tally.h"

namespace dxtally::history::views {
namespace {

using store::Bind;
using store::Prepare;
using store::Step;

std::string KeyExpression(HourKey key, std::string_view column) {
  const std::string c(column);
  switch (key) {
    case HourKey::kHourOfDay: return "(" + c + " % 86400) / 3600";
    case HourKey::kDay: return "(" + c + " / 86400) * 86400";
    case HourKey::kHour: return "(" + c + " / 3600) * 3600";
    case HourKey::kNone: break;
  }
  return "0";
}

// The text of a statement, from its parts.
std::string Sql(std::initializer_list<std::string_view> parts) {
  std::string sql;
  for (auto part : parts) sql += part;
  return sql;
}

bool IsEmpty(Period period) { return period.since >= period.until; }

}  // namespace

PeriodParts PartsOf(Period period, std::int64_t unit, std::int64_t keptSince) {
  PeriodParts parts;
  parts.counted = period;
  if (IsEmpty(period)) return parts;
  const std::int64_t from = utc::CeilTo(period.since, unit);
  const std::int64_t to = utc::FloorTo(period.until, unit);
  std::vector<Period> edges;
  if (from > to) {
    edges.push_back(period);  // within one unit
  } else {
    if (from < to) parts.counts.push_back({from, to});
    edges.push_back({period.since, from});
    edges.push_back({to, period.until});
  }
  for (const Period edge : edges) {
    if (IsEmpty(edge)) continue;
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
  // The minute form uses the partial index on time / 60.
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  const std::int64_t oldest = store::QueryInteger(
      db, "SELECT coalesce(min(time / 60) * 60, 9223372036854775807) FROM spot_row WHERE format <> 3");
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

// Binds the kept spots' period: minutes for the index on time / 60, then
// seconds for the exact edges.
void BindSpotPeriod(const store::Database& db, sqlite3_stmt* statement, Period period) {
  Bind(db, statement, 1, utc::FloorTo(period.since, 60) / 60);
  Bind(db, statement, 2, utc::CeilTo(period.until, 60) / 60);
  Bind(db, statement, 3, period.since);
  Bind(db, statement, 4, period.until);
}

constexpr std::string_view kSpotPeriod =
    " FROM spot_row WHERE format <> 3 AND time / 60 >= ?1 AND time / 60 < ?2 AND time >= ?3 AND time < ?4";

}  // namespace

ViewContext ContextOf(const store::Database& db, const Request& request) {
  ViewContext context;
  context.period = request.period;
  context.plan = request.plan;
  context.who = request.who;
  if (request.plan != "legacy") {
    const auto version = store::QueryInteger(db, "SELECT version FROM plan WHERE name = '2026'");
    if (version > 0) context.planVersion = std::to_string(version);
  }
  return context;
}

Period ForEachHourCell(const store::Database& db, const Request& request, Period period, HourKey key,
                       const HourCell& cell) {
  if (IsEmpty(period)) return period;
  Request all = request;
  all.band.reset();
  const auto classes = LoadClasses(db, all);
  // Summed by key and class id, the class's band, mode and kind looked up here.
  auto read = [&](sqlite3_stmt* statement) {
    while (Step(db, statement)) {
      const auto cls = sqlite3_column_int64(statement, 1);
      if (cls < 0 || static_cast<std::size_t>(cls) >= classes.size()) continue;
      const ClassInfo& info = classes[static_cast<std::size_t>(cls)];
      if (!info.selected) continue;
      cell(sqlite3_column_int64(statement, 0), info.band, info.mode, info.skimmer,
           static_cast<std::uint64_t>(sqlite3_column_int64(statement, 2)));
    }
  };
  const PeriodParts parts = PartsOf(period, utc::kSecondsPerHour, KeptSince(db));
  for (const Period whole : parts.counts) {
    auto statement = Prepare(
        db, Sql({"SELECT ", KeyExpression(key, "hour"),
                 ", class, sum(spots) FROM hour_class_counts WHERE hour >= ?1 AND hour < ?2", " GROUP BY 1, 2"}));
    Bind(db, statement.get(), 1, whole.since);
    Bind(db, statement.get(), 2, whole.until);
    read(statement.get());
  }
  for (const Period edge : parts.spots) {
    auto statement =
        Prepare(db, Sql({"SELECT ", KeyExpression(key, "time"), ", class, count(*)", kSpotPeriod, " GROUP BY 1, 2"}));
    BindSpotPeriod(db, statement.get(), edge);
    read(statement.get());
  }
  return parts.counted;
}

}  // namespace dxtally::history::views
