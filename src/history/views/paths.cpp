#include "history/views/paths.h"

#include <algorithm>
#include <array>
#include <limits>
#include <unordered_map>

#include "history/store/hour_counts.h"
#include "history/store/packed_counts.h"
#include "history/store/path_counts.h"
#include "history/utc/utc_time.h"
#include "history/views/call_tally.h"
#include "history/views/plan_order.h"
#include "history/views/tally.h"

namespace dxtally::history::views {
namespace {

constexpr std::size_t kContinents = store::kPathContinents.size();
constexpr std::size_t kPairs = kContinents * kContinents;
constexpr std::size_t kHours = 24;

using store::Bind;
using store::Prepare;
using store::Step;

std::optional<int> CodeOf(const std::optional<std::string>& continent) {
  if (!continent) return std::nullopt;
  return store::ContinentCode(*continent);
}

// The sums by path, hour of the day and class id.
struct Sums {
  explicit Sums(std::size_t classes) : width(classes), spots(kPairs * kHours * classes) {}
  std::size_t width;
  std::vector<std::uint64_t> spots;
  void Add(std::size_t pair, std::int64_t hour, std::int64_t cls, std::uint64_t n) {
    if (cls < 0 || static_cast<std::size_t>(cls) >= width) return;
    std::int64_t inDay = hour % utc::kSecondsPerDay;
    if (inDay < 0) inDay += utc::kSecondsPerDay;
    const auto ofDay = static_cast<std::size_t>(inDay / utc::kSecondsPerHour);
    spots[(pair * kHours + ofDay) * width + static_cast<std::size_t>(cls)] += n;
  }
};

// The paths to read of the path counts, so that SQLite leaves the others'
// rows unread.
struct CountFilter {
  std::optional<int> from;
  std::optional<int> to;
};

// The whole hours of `whole` from the path counts: each path asked for in
// turn, a seek to its first day in the table's key, and of each day's row
// the hours inside `whole`.
void ReadCounts(const store::Database& db, Period whole, const CountFilter& filter, Sums& sums) {
  auto statement = Prepare(db,
                           "SELECT day, counts FROM daily_path_counts"
                           " WHERE spotter_continent = ?1 AND dx_continent = ?2 AND day >= ?3 AND day < ?4");
  sqlite3_stmt* s = statement.get();
  for (std::size_t pair = 0; pair < kPairs; ++pair) {
    const auto from = static_cast<int>(pair / kContinents);
    const auto to = static_cast<int>(pair % kContinents);
    if ((filter.from && *filter.from != from) || (filter.to && *filter.to != to)) continue;
    Bind(db, s, 1, std::int64_t{from});
    Bind(db, s, 2, std::int64_t{to});
    Bind(db, s, 3, utc::FloorTo(whole.since, utc::kSecondsPerDay));
    Bind(db, s, 4, whole.until);
    while (Step(db, s)) {
      const std::int64_t day = sqlite3_column_int64(s, 0);
      const bool inside = day >= whole.since && day + utc::kSecondsPerDay <= whole.until;
      store::ForEachPackedCount(store::ColumnBlob(s, 1), [&](std::int64_t key, std::int64_t spots) {
        const std::int64_t hour = day + store::HourOfKey(key) * utc::kSecondsPerHour;
        if (inside || (hour >= whole.since && hour < whole.until))
          sums.Add(pair, hour, store::ClassOfKey(key), static_cast<std::uint64_t>(spots));
      });
    }
  }
}

// A part hour from the kept spots of timed sources (as the hour views count
// their part hours), placed by the view's country file: minutes for the
// key's first column, then seconds for the exact edges.
void ReadSpots(const store::Database& db, Period part, const cty::CtyTable& table, Sums& sums) {
  auto statement =
      Prepare(db,
              "SELECT minute * 60 + second, spotter_call.call, dx_call.call, kept_spot.class FROM kept_spot"
              " JOIN call AS spotter_call ON spotter_call.id = coalesce(kept_spot.spotter, once_spotter)"
              " JOIN call AS dx_call ON dx_call.id = kept_spot.dx WHERE minute >= ?1 AND minute < ?2"
              " AND minute * 60 + second >= ?3 AND minute * 60 + second < ?4");
  sqlite3_stmt* s = statement.get();
  Bind(db, s, 1, utc::FloorTo(part.since, 60) / 60);
  Bind(db, s, 2, utc::CeilTo(part.until, 60) / 60);
  Bind(db, s, 3, part.since);
  Bind(db, s, 4, part.until);
  std::unordered_map<std::string, int> codes;
  auto codeOf = [&](const std::string& call) {
    if (call.empty()) return store::kUnplacedContinent;
    auto found = codes.find(call);
    if (found != codes.end()) return found->second;
    const auto match = cty::Lookup(table, call);
    const int code = match ? store::ContinentCode(match->continent) : store::kUnplacedContinent;
    codes.emplace(call, code);
    return code;
  };
  while (Step(db, s)) {
    const auto from = static_cast<std::size_t>(codeOf(store::ColumnText(s, 1)));
    const auto to = static_cast<std::size_t>(codeOf(store::ColumnText(s, 2)));
    sums.Add(from * kContinents + to, sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 3), 1);
  }
}

// The first hour of any path: the first hour of each path's first day, one
// seek each.
std::optional<std::int64_t> PathsSince(const store::Database& db) {
  auto statement = Prepare(db,
                           "SELECT day, counts FROM daily_path_counts WHERE spotter_continent = ?1 AND "
                           "dx_continent = ?2 ORDER BY day LIMIT 1");
  sqlite3_stmt* s = statement.get();
  std::optional<std::int64_t> since;
  for (std::size_t pair = 0; pair < kPairs; ++pair) {
    Bind(db, s, 1, static_cast<std::int64_t>(pair / kContinents));
    Bind(db, s, 2, static_cast<std::int64_t>(pair % kContinents));
    if (Step(db, s)) {
      const std::int64_t day = sqlite3_column_int64(s, 0);
      store::ForEachPackedCount(store::ColumnBlob(s, 1), [&](std::int64_t key, std::int64_t) {
        const std::int64_t first = day + store::HourOfKey(key) * utc::kSecondsPerHour;
        since = since ? std::min(*since, first) : first;
      });
    }
    sqlite3_reset(s);
  }
  return since;
}

std::uint64_t Missed(const store::Database& db, Period whole) {
  auto statement = Prepare(db, "SELECT coalesce(sum(spots), 0) FROM path_missed_counts WHERE hour >= ?1 AND hour < ?2");
  Bind(db, statement.get(), 1, whole.since);
  Bind(db, statement.get(), 2, whole.until);
  Step(db, statement.get());
  return static_cast<std::uint64_t>(sqlite3_column_int64(statement.get(), 0));
}

Grid EmptyGrid(std::vector<std::string> columns, const std::vector<std::string>& rows) {
  Grid grid;
  grid.columns = std::move(columns);
  for (const auto& label : rows) grid.rows.push_back({label, std::vector<std::uint64_t>(grid.columns.size()), 0});
  grid.totals = {"total", std::vector<std::uint64_t>(grid.columns.size()), 0};
  return grid;
}

void AddCell(Grid& grid, std::size_t row, std::size_t column, std::uint64_t spots) {
  grid.rows[row].counts[column] += spots;
  grid.rows[row].total += spots;
  grid.totals.counts[column] += spots;
  grid.totals.total += spots;
}

}  // namespace

const std::vector<std::string>& PathContinents() {
  static const std::vector<std::string> kNames(store::kPathContinents.begin(), store::kPathContinents.end());
  return kNames;
}

PathsView ComputePaths(const store::Database& db, const Request& request, const PathQuery& query,
                       const cty::CtyTable* table, std::string ctyPath, std::optional<std::string> ctyError) {
  PathsView view;
  view.context = ContextOf(db, request);
  view.query = query;
  view.band = request.band;
  view.ctyPath = std::move(ctyPath);
  view.ctyError = std::move(ctyError);
  // A period of whole hours has no part hours to place.
  const bool parted =
      request.period.since % utc::kSecondsPerHour != 0 || request.period.until % utc::kSecondsPerHour != 0;
  if (!parted) view.ctyError.reset();
  if (parted && table == nullptr && !view.ctyError) view.ctyError = "no cty.dat";
  view.pathsSince = PathsSince(db);
  view.pairs = EmptyGrid(PathContinents(), PathContinents());
  const auto classes = LoadClasses(db, request);
  // Without a country file of its own the view places no kept spot: its
  // part hours count whole from the path counts.
  const std::int64_t keptSince = table != nullptr ? KeptSince(db) : std::numeric_limits<std::int64_t>::max();
  const PeriodParts parts = PartsOf(request.period, utc::kSecondsPerHour, keptSince);
  NoteCounted(view.context, parts.counted);
  Sums sums(classes.size());
  // The classes not asked for are left out as the sums are read: a class
  // list in the SQL costs a look-up a row.
  const CountFilter filter{CodeOf(query.from), CodeOf(query.to)};
  for (const Period whole : parts.counts) {
    ReadCounts(db, whole, filter, sums);
    view.missed += Missed(db, whole);
  }
  if (table != nullptr)
    for (const Period part : parts.spots) ReadSpots(db, part, *table, sums);
  // The spots of the period counted before the path counts begin, from the
  // hour counts.
  const std::int64_t pathsFrom = view.pathsSince.value_or(parts.counted.until);
  if (parts.counted.since < pathsFrom) {
    Request before = request;
    ForEachHourCell(db, before, {parts.counted.since, std::min(pathsFrom, parts.counted.until)}, HourKey::kNone,
                    [&](std::int64_t, const ClassInfo& info, std::uint64_t spots) {
                      if (!request.band || *request.band == info.band) view.beforePaths += spots;
                    });
  }
  // The columns: the plan's bands then "out", a band the plan does not list
  // before "out"; only the band asked for where one is.
  std::vector<std::string> columns = OrderOf(request.plan).bands;
  columns.emplace_back(kOutBand);
  for (const auto& info : classes)
    if (info.selected && std::find(columns.begin(), columns.end(), info.band) == columns.end())
      columns.insert(columns.end() - 1, info.band);
  if (request.band) columns = {*request.band};
  view.columns = columns;
  std::vector<std::size_t> columnOf(classes.size(), columns.size());
  for (std::size_t cls = 0; cls < classes.size(); ++cls) {
    if (!classes[cls].selected) continue;
    const auto found = std::find(columns.begin(), columns.end(), classes[cls].band);
    if (found != columns.end()) columnOf[cls] = static_cast<std::size_t>(found - columns.begin());
  }
  std::vector<std::string> hours;
  for (std::size_t hour = 0; hour < kHours; ++hour)
    hours.push_back({static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10)});
  const auto from = CodeOf(query.from);
  const auto to = CodeOf(query.to);
  for (std::size_t pair = 0; pair < kPairs; ++pair) {
    const std::size_t f = pair / kContinents;
    const std::size_t t = pair % kContinents;
    if ((from && static_cast<std::size_t>(*from) != f) || (to && static_cast<std::size_t>(*to) != t)) continue;
    PathGrid path{PathContinents()[f], PathContinents()[t], EmptyGrid(columns, hours)};
    for (std::size_t hour = 0; hour < kHours; ++hour) {
      for (std::size_t cls = 0; cls < classes.size(); ++cls) {
        const std::uint64_t spots = sums.spots[(pair * kHours + hour) * sums.width + cls];
        if (spots == 0 || columnOf[cls] >= columns.size()) continue;
        AddCell(path.grid, hour, columnOf[cls], spots);
      }
    }
    if (path.grid.totals.total == 0) continue;
    AddCell(view.pairs, f, t, path.grid.totals.total);
    view.paths.push_back(std::move(path));
  }
  view.context.spots = view.pairs.totals.total;
  return view;
}

}  // namespace dxtally::history::views
