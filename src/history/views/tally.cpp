#include "history/views/tally.h"

#include "history/views/utc_time.h"

namespace dxtally::history::views {
namespace {

using store::Bind;
using store::BindText;
using store::ColumnText;
using store::Prepare;
using store::Step;

std::int64_t CeilTo(std::int64_t seconds, std::int64_t unit) {
  const std::int64_t floor = FloorTo(seconds, unit);
  return floor == seconds ? floor : floor + unit;
}

std::int64_t WhoValue(Who who) {
  switch (who) {
    case Who::kPeople: return 0;
    case Who::kSkimmers: return 1;
    case Who::kAll: break;
  }
  return -1;
}

std::string BandColumn(const Request& request) { return request.plan == "legacy" ? "legacy_band" : "band"; }
std::string ModeColumn(const Request& request) { return request.plan == "legacy" ? "legacy_mode" : "mode"; }

std::string KeyExpression(HourKey key, std::string_view column) {
  const std::string c(column);
  switch (key) {
    case HourKey::kHourOfDay: return "(" + c + " % 86400) / 3600";
    case HourKey::kDay: return "(" + c + " / 86400) * 86400";
    case HourKey::kNone: break;
  }
  return "0";
}

// The whole units of a period, and the parts before and after them.
struct Split {
  Period whole;
  Period head;
  Period tail;
};

Split SplitPeriod(Period period, std::int64_t unit) {
  const std::int64_t from = CeilTo(period.since, unit);
  const std::int64_t to = FloorTo(period.until, unit);
  if (from >= to) return {{0, 0}, period, {period.until, period.until}};
  return {{from, to}, {period.since, from}, {to, period.until}};
}

// The text of a statement, from its parts.
std::string Sql(std::initializer_list<std::string_view> parts) {
  std::string sql;
  for (auto part : parts) sql += part;
  return sql;
}

bool IsEmpty(Period period) { return period.since >= period.until; }

// Binds the kept spots' period: minutes for the index on time / 60, then
// seconds for the exact edges.
void BindSpotPeriod(const store::Database& db, sqlite3_stmt* statement, Period period) {
  Bind(db, statement, 1, FloorTo(period.since, 60) / 60);
  Bind(db, statement, 2, CeilTo(period.until, 60) / 60);
  Bind(db, statement, 3, period.since);
  Bind(db, statement, 4, period.until);
}

constexpr std::string_view kSpotPeriod =
    " FROM spot WHERE format <> 3 AND time / 60 >= ?1 AND time / 60 < ?2 AND time >= ?3 AND time < ?4"
    " AND (?5 < 0 OR skimmer = ?5)";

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

void ForEachHourCell(const store::Database& db, const Request& request, Period period, HourKey key,
                     const HourCell& cell) {
  if (IsEmpty(period)) return;
  const std::string band = BandColumn(request);
  const std::string mode = ModeColumn(request);
  const std::int64_t who = WhoValue(request.who);
  auto read = [&](sqlite3_stmt* statement) {
    while (Step(db, statement)) {
      cell(sqlite3_column_int64(statement, 0), ColumnText(statement, 1), ColumnText(statement, 2),
           sqlite3_column_int(statement, 3) != 0, static_cast<std::uint64_t>(sqlite3_column_int64(statement, 4)));
    }
  };
  const Split split = SplitPeriod(period, kSecondsPerHour);
  if (!IsEmpty(split.whole)) {
    auto statement = Prepare(
        db,
        Sql({"SELECT ", KeyExpression(key, "hour"), ", ", band, ", ", mode, ", skimmer, sum(spots) FROM hour_counts",
             " WHERE hour >= ?1 AND hour < ?2 AND (?3 < 0 OR skimmer = ?3) GROUP BY 1, 2, 3, 4"}));
    Bind(db, statement.get(), 1, split.whole.since);
    Bind(db, statement.get(), 2, split.whole.until);
    Bind(db, statement.get(), 3, who);
    read(statement.get());
  }
  for (Period edge : {split.head, split.tail}) {
    if (IsEmpty(edge)) continue;
    auto statement = Prepare(db, Sql({"SELECT ", KeyExpression(key, "time"), ", ", band, ", ", mode,
                                      ", skimmer, count(*)", kSpotPeriod, " GROUP BY 1, 2, 3, 4"}));
    BindSpotPeriod(db, statement.get(), edge);
    Bind(db, statement.get(), 5, who);
    read(statement.get());
  }
}

void ForEachCallCell(const store::Database& db, const Request& request, CallSide side, const CallCell& cell) {
  if (IsEmpty(request.period)) return;
  const std::string band = BandColumn(request);
  const std::string mode = ModeColumn(request);
  const std::string call = side == CallSide::kSpotter ? "spotter" : "dx";
  const std::string table = side == CallSide::kSpotter ? "day_spotter_counts" : "day_dx_counts";
  const std::string bandFilter = request.band ? " AND " + band + " = ?6" : "";
  const std::int64_t who = WhoValue(request.who);
  auto text = [](sqlite3_stmt* statement, int column) {
    const unsigned char* bytes = sqlite3_column_text(statement, column);
    if (bytes == nullptr) return std::string_view{};
    return std::string_view(reinterpret_cast<const char*>(bytes),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
  };
  auto read = [&](sqlite3_stmt* statement) {
    while (Step(db, statement)) {
      cell(text(statement, 0), text(statement, 1), text(statement, 2), sqlite3_column_int(statement, 3) != 0,
           static_cast<std::uint64_t>(sqlite3_column_int64(statement, 4)));
    }
  };
  const Split split = SplitPeriod(request.period, kSecondsPerDay);
  if (!IsEmpty(split.whole)) {
    auto statement = Prepare(
        // The rows as they are, summed by the caller: grouping them here would
        // sort every row of the period first.
        db, Sql({"SELECT ", call, ", ", band, ", ", mode, ", skimmer, spots FROM ", table,
                 " WHERE day >= ?1 AND day < ?2 AND (?5 < 0 OR skimmer = ?5)", bandFilter}));
    Bind(db, statement.get(), 1, split.whole.since);
    Bind(db, statement.get(), 2, split.whole.until);
    Bind(db, statement.get(), 5, who);
    if (request.band) BindText(db, statement.get(), 6, *request.band);
    read(statement.get());
  }
  for (Period edge : {split.head, split.tail}) {
    if (IsEmpty(edge)) continue;
    auto statement = Prepare(db, Sql({"SELECT ", call, ", ", band, ", ", mode, ", skimmer, count(*)", kSpotPeriod,
                                      bandFilter, " GROUP BY 1, 2, 3, 4"}));
    BindSpotPeriod(db, statement.get(), edge);
    Bind(db, statement.get(), 5, who);
    if (request.band) BindText(db, statement.get(), 6, *request.band);
    read(statement.get());
  }
}

}  // namespace dxtally::history::views
