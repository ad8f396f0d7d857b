#include "history/views/call_history.h"

#include <algorithm>
#include <unordered_map>

#include "base/text_encoding.h"
#include "history/store/packed_counts.h"
#include "history/store/rollup.h"
#include "history/utc/utc_time.h"
#include "history/views/call_tally.h"
#include "history/views/grid.h"
#include "history/views/plan_order.h"

namespace dxtally::history::views {
namespace {

using store::Bind;
using store::BindText;
using store::ColumnText;
using store::Prepare;
using store::Step;

// The tables and columns of one side.
struct Side {
  std::string_view call;      // the call's column in the count tables
  std::string_view keptCall;  // the call in kept_spot
  std::string_view partner;   // the other call in kept_spot
  std::string_view days;      // its day counts
  std::string_view months;    // its month counts
};
// kept_spot's spotter is NULL where it is the once-key's spotter.
constexpr std::string_view kKeptSpotter = "coalesce(spotter, once_spotter)";
constexpr Side kDxSide{"dx", "dx", kKeptSpotter, "daily_dx_counts", "month_dx_counts"};
constexpr Side kSpotterSide{"spotter", kKeptSpotter, "dx", "daily_spotter_counts", "month_spotter_counts"};

std::string Sql(std::initializer_list<std::string_view> parts) {
  std::string sql;
  for (auto part : parts) sql += part;
  return sql;
}

// The ids as a JSON array, bound as one parameter and read by json_each, so
// that any number of calls is one statement.
std::string IdList(const std::vector<std::int64_t>& ids) {
  std::string list = "[";
  for (const auto id : ids) list += (list.size() > 1 ? "," : "") + std::to_string(id);
  return list + "]";
}

// Calls are kept in upper case, as the readers make them.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The kept spots of a period: minutes for the key's first column, then
// seconds for the exact edges; a condition on the call follows.
constexpr std::string_view kSpotPeriod =
    " FROM kept_spot WHERE minute >= ?1 AND minute < ?2 AND minute * 60 + second >= ?3 AND minute * 60 + second < ?4"
    " AND ";

constexpr std::string_view kInIds = " IN (SELECT value FROM json_each(?9))";

void Add(Grid& grid, std::size_t row, std::optional<std::size_t> column, std::uint64_t spots) {
  if (column) {
    grid.rows[row].counts[*column] += spots;
    grid.totals.counts[*column] += spots;
  }
  grid.rows[row].total += spots;
  grid.totals.total += spots;
}

// Whether any of the calls has a count on the day, or in the month where it
// is rolled up (else on any of its days).
struct Seen {
  const store::Database& db;
  store::Statement day;
  store::Statement month;
  std::string ids;
  bool OnDay(std::int64_t d) {
    Bind(db, day.get(), 1, d);
    BindText(db, day.get(), 9, ids);
    const bool found = Step(db, day.get());
    sqlite3_reset(day.get());
    return found;
  }
  bool InRolledMonth(std::int64_t m) {
    Bind(db, month.get(), 1, m);
    BindText(db, month.get(), 9, ids);
    const bool found = Step(db, month.get());
    sqlite3_reset(month.get());
    return found;
  }
};

// The first (or last) day with counts of the calls between the store's first
// and last day of counts: a month rolled up without them is passed over in
// one step.
std::optional<std::int64_t> FindSeen(Seen& seen, std::int64_t first, std::int64_t last,
                                     const std::vector<std::int64_t>& rolled, bool forward) {
  std::int64_t day = forward ? first : last;
  while (first <= day && day <= last) {
    const std::int64_t month = utc::MonthFloor(day);
    if (std::binary_search(rolled.begin(), rolled.end(), month) && !seen.InRolledMonth(month)) {
      day = forward ? utc::AddMonths(month, 1) : month - utc::kSecondsPerDay;
      continue;
    }
    if (seen.OnDay(day)) return day;
    day += forward ? utc::kSecondsPerDay : -utc::kSecondsPerDay;
  }
  return std::nullopt;
}

}  // namespace

bool IsPattern(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

std::string GlobOf(std::string_view pattern) {
  std::string glob;
  for (const char c : UpperCase(pattern)) glob += c == '[' ? std::string("[[]") : std::string(1, c);
  return glob;
}

CallHistoryView ComputeCallHistory(const store::Database& db, const Request& request, const CallQuery& query,
                                   const cty::CtyTable* table, std::string ctyPath,
                                   std::optional<std::string> ctyError) {
  CallHistoryView view;
  view.context = ContextOf(db, request);
  view.query = query;
  view.top = request.top;
  view.ctyPath = std::move(ctyPath);
  view.ctyError = std::move(ctyError);
  const Side& side = query.side == CallSide::kDx ? kDxSide : kSpotterSide;
  const Period period = request.period;

  // The calls: the pattern is bound, never part of the statement's text.
  std::unordered_map<std::int64_t, std::string> names;
  std::vector<std::int64_t> ids;
  {
    auto match = Prepare(db, IsPattern(query.pattern) ? "SELECT id, call FROM call WHERE call GLOB ?1 ORDER BY id"
                                                      : "SELECT id, call FROM call WHERE call = ?1");
    BindText(db, match.get(), 1, IsPattern(query.pattern) ? GlobOf(query.pattern) : UpperCase(query.pattern));
    while (Step(db, match.get())) {
      ids.push_back(sqlite3_column_int64(match.get(), 0));
      names.emplace(ids.back(), ColumnText(match.get(), 1));
    }
  }
  const std::string idList = IdList(ids);
  const auto classes = LoadClasses(db, request);
  auto selected = [&](std::int64_t cls) {
    return cls >= 0 && static_cast<std::size_t>(cls) < classes.size() &&
           classes[static_cast<std::size_t>(cls)].selected;
  };

  const std::int64_t keptSince = KeptSince(db);
  const PeriodParts parts = PartsOf(period, utc::kSecondsPerDay, keptSince);
  NoteCounted(view.context, parts.counted);
  const PlanOrder order = OrderOf(request.plan);
  std::vector<std::string> bandRows = order.bands;
  bandRows.emplace_back(kOutBand);
  view.bands = EmptyGrid(bandRows, order.modes);
  std::vector<std::string> dayRows;
  const std::int64_t firstDay = utc::FloorTo(parts.counted.since, utc::kSecondsPerDay);
  for (std::int64_t day = firstDay; day < parts.counted.until; day += utc::kSecondsPerDay)
    dayRows.push_back(utc::FormatUtcDay(day));
  view.days = EmptyGrid(dayRows, bandRows);
  std::unordered_map<std::int64_t, std::uint64_t> perCall;
  auto count = [&](std::int64_t day, std::int64_t call, std::int64_t cls, std::uint64_t spots) {
    if (!selected(cls)) return;
    const ClassInfo& info = classes[static_cast<std::size_t>(cls)];
    const auto dayRow = static_cast<std::size_t>((day - firstDay) / utc::kSecondsPerDay);
    if (day < firstDay || dayRow >= view.days.rows.size()) return;
    perCall[call] += spots;
    Add(view.days, dayRow, BandColumn(view.days, info), spots);
    // The plan's bands by their index, "out" last, a band the plan does not
    // list by its name.
    std::size_t bandRow =
        info.bandIndex >= 0 ? static_cast<std::size_t>(info.bandIndex)
        : info.bandIndex == history::kOutOfPlan
            ? bandRows.size() - 1
            : static_cast<std::size_t>(std::find(bandRows.begin(), bandRows.end(), info.band) - bandRows.begin());
    if (bandRow == bandRows.size()) {
      bandRow = bandRows.size() - 1;  // a band the plan does not list goes before "out"
      bandRows.insert(bandRows.begin() + static_cast<std::ptrdiff_t>(bandRow), info.band);
      view.bands.rows.insert(view.bands.rows.begin() + static_cast<std::ptrdiff_t>(bandRow),
                             GridRow{info.band, std::vector<std::uint64_t>(view.bands.columns.size()), 0});
    }
    const bool out = info.bandIndex == history::kOutOfPlan;
    Add(view.bands, bandRow, out ? std::nullopt : std::optional(ModeColumn(view.bands, info)), spots);
    for (auto& row : view.bands.rows) row.counts.resize(view.bands.columns.size());
  };

  if (!ids.empty()) {
    // Whole days: a lookup a day and call by the primary key (day, call).
    auto days = Prepare(
        db, Sql({"SELECT ", side.call, ", counts FROM ", side.days, " WHERE day = ?1 AND ", side.call, kInIds}));
    for (const Period whole : parts.counts) {
      for (std::int64_t day = whole.since; day < whole.until; day += utc::kSecondsPerDay) {
        Bind(db, days.get(), 1, day);
        BindText(db, days.get(), 9, idList);
        while (Step(db, days.get())) {
          const std::int64_t call = sqlite3_column_int64(days.get(), 0);
          const auto* bytes = static_cast<const char*>(sqlite3_column_blob(days.get(), 1));
          const auto size = static_cast<std::size_t>(sqlite3_column_bytes(days.get(), 1));
          store::ForEachPackedCount(
              std::string_view(bytes == nullptr ? "" : bytes, size),
              [&](std::int64_t cls, std::int64_t spots) { count(day, call, cls, static_cast<std::uint64_t>(spots)); });
        }
        sqlite3_reset(days.get());
      }
    }
    // Part days, from the kept spots.
    for (const Period edge : parts.spots) {
      auto spots = Prepare(db, Sql({"SELECT (minute / 1440) * 86400, ", side.keptCall, ", class, count(*)", kSpotPeriod,
                                    side.keptCall, kInIds, " GROUP BY 1, 2, 3"}));
      Bind(db, spots.get(), 1, utc::FloorTo(edge.since, 60) / 60);
      Bind(db, spots.get(), 2, utc::CeilTo(edge.until, 60) / 60);
      Bind(db, spots.get(), 3, edge.since);
      Bind(db, spots.get(), 4, edge.until);
      BindText(db, spots.get(), 9, idList);
      while (Step(db, spots.get()))
        count(sqlite3_column_int64(spots.get(), 0), sqlite3_column_int64(spots.get(), 1),
              sqlite3_column_int64(spots.get(), 2), static_cast<std::uint64_t>(sqlite3_column_int64(spots.get(), 3)));
    }

    // First and last seen, over all the counts.
    auto range = Prepare(db, Sql({"SELECT min(day), max(day) FROM ", side.days}));
    if (Step(db, range.get()) && sqlite3_column_type(range.get(), 0) != SQLITE_NULL) {
      const std::int64_t first = sqlite3_column_int64(range.get(), 0);
      const std::int64_t last = sqlite3_column_int64(range.get(), 1);
      Seen seen{
          db, Prepare(db, Sql({"SELECT 1 FROM ", side.days, " WHERE day = ?1 AND ", side.call, kInIds, " LIMIT 1"})),
          Prepare(db, Sql({"SELECT 1 FROM ", side.months, " WHERE month = ?1 AND ", side.call, kInIds, " LIMIT 1"})),
          idList};
      const auto rolled = store::RolledMonths(db);
      view.firstSeen = FindSeen(seen, first, last, rolled, true);
      if (view.firstSeen) view.lastSeen = FindSeen(seen, *view.firstSeen, last, rolled, false);
    }
  }

  // The kept spots of the period: the partners and the last spots.
  view.beforeKept = period.since < keptSince && period.since < period.until;
  view.keptPart = {std::max(period.since, std::min(keptSince, period.until)), period.until};
  if (!ids.empty() && view.keptPart.since < view.keptPart.until) {
    // Spots of one second in the order they were read: by source and line.
    auto spots = Prepare(
        db, Sql({"SELECT minute * 60 + second, frequency / 10.0, dx, ", kKeptSpotter, ", class, comment, ",
                 side.partner, kSpotPeriod, side.keptCall, kInIds, " ORDER BY 1 DESC, source DESC, line DESC"}));
    Bind(db, spots.get(), 1, utc::FloorTo(view.keptPart.since, 60) / 60);
    Bind(db, spots.get(), 2, utc::CeilTo(view.keptPart.until, 60) / 60);
    Bind(db, spots.get(), 3, view.keptPart.since);
    Bind(db, spots.get(), 4, view.keptPart.until);
    BindText(db, spots.get(), 9, idList);
    std::unordered_map<std::int64_t, std::uint64_t> partners;
    std::vector<std::pair<CallSpot, std::pair<std::int64_t, std::int64_t>>> last;
    std::vector<std::int64_t> commentIds;
    while (Step(db, spots.get())) {
      const auto cls = sqlite3_column_int64(spots.get(), 4);
      if (!selected(cls)) continue;
      ++partners[sqlite3_column_int64(spots.get(), 6)];
      if (last.size() >= static_cast<std::size_t>(query.last)) continue;
      CallSpot spot;
      spot.time = sqlite3_column_int64(spots.get(), 0);
      spot.frequency = sqlite3_column_double(spots.get(), 1);
      spot.band = classes[static_cast<std::size_t>(cls)].band;
      spot.mode = classes[static_cast<std::size_t>(cls)].mode;
      commentIds.push_back(sqlite3_column_int64(spots.get(), 5));
      last.push_back({spot, {sqlite3_column_int64(spots.get(), 2), sqlite3_column_int64(spots.get(), 3)}});
    }
    // The comments of the spots shown only: a comment is kept once a day by id.
    auto comment = Prepare(db, "SELECT bytes FROM comment WHERE id = ?1");
    for (std::size_t i = 0; i < last.size(); ++i) {
      Bind(db, comment.get(), 1, commentIds[i]);
      if (Step(db, comment.get())) {
        last[i].first.comment = base::AsUtf8(ColumnText(comment.get(), 0));
        sqlite3_reset(comment.get());
      }
    }
    std::vector<std::int64_t> wanted;
    wanted.reserve(partners.size() + 2 * last.size());
    for (const auto& [id, n] : partners) wanted.push_back(id);
    for (const auto& entry : last) {
      wanted.push_back(entry.second.first);
      wanted.push_back(entry.second.second);
    }
    const auto partnerNames = CallNames(db, wanted);
    auto nameOf = [&](std::int64_t id) {
      auto found = partnerNames.find(id);
      return found == partnerNames.end() ? std::string("?") : found->second;
    };
    for (const auto& [id, n] : partners) view.partners.push_back({0, nameOf(id), n});
    std::sort(view.partners.begin(), view.partners.end(), [](const PartnerRow& a, const PartnerRow& b) {
      return a.spots != b.spots ? a.spots > b.spots : a.call < b.call;
    });
    if (view.partners.size() > static_cast<std::size_t>(request.top))
      view.partners.resize(static_cast<std::size_t>(request.top));
    for (std::size_t i = 0; i < view.partners.size(); ++i) view.partners[i].rank = static_cast<int>(i + 1);
    for (auto& [spot, calls] : last) {
      spot.dx = nameOf(calls.first);
      spot.spotter = nameOf(calls.second);
      view.lastSpots.push_back(std::move(spot));
    }
  }

  // The calls matched, with their entities.
  for (const auto id : ids) {
    const auto spots = perCall.contains(id) ? perCall[id] : 0;
    if (spots == 0 && IsPattern(query.pattern)) continue;
    view.calls.push_back({names[id], spots, {}, {}, {}});
  }
  // A call asked for by name is answered also where the store has never
  // seen it.
  if (ids.empty() && !IsPattern(query.pattern)) view.calls.push_back({UpperCase(query.pattern), 0, {}, {}, {}});
  if (table != nullptr) {
    for (auto& call : view.calls) {
      if (!call.entity.empty()) continue;
      if (auto match = cty::Lookup(*table, call.call); match && match->entity != nullptr) {
        call.entity = match->entity->name;
        call.prefix = match->entity->prefix;
        call.continent = std::string(match->continent);
      }
    }
  }
  std::sort(view.calls.begin(), view.calls.end(), [](const MatchedCall& a, const MatchedCall& b) {
    return a.spots != b.spots ? a.spots > b.spots : a.call < b.call;
  });
  view.context.spots = view.days.totals.total;
  return view;
}

}  // namespace dxtally::history::views
