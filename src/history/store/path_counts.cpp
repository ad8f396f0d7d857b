#include "history/store/path_counts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

#include "history/store/hour_counts.h"
#include "history/store/packed_counts.h"

namespace dxtally::history::store {

namespace {

// The continent code of a call, looked up once per call id.
int CodeOf(PathCounting& paths, std::int64_t id, std::string_view call) {
  if (id < 0) return ContinentCode(paths.place(call));
  const auto at = static_cast<std::size_t>(id);
  if (at >= paths.continents.size()) paths.continents.resize(std::max(at + 1, paths.continents.size() * 2), 0);
  std::uint8_t& known = paths.continents[at];
  if (known == 0) known = static_cast<std::uint8_t>(ContinentCode(paths.place(call)) + 1);
  return known - 1;
}

void Note(PathCounting& paths, std::int64_t time, std::int64_t spotter, std::string_view spotterCall, std::int64_t dx,
          std::string_view dxCall, std::int64_t cls) {
  const int from = CodeOf(paths, spotter, spotterCall);
  const int to = dxCall.empty() ? kUnplacedContinent : CodeOf(paths, dx, dxCall);
  Add(paths.counts, CountKey{HourStart(time), from * 8 + to, cls});
}

// A path's counts of a day are one row of daily_path_counts, added to the row
// already there.
void WritePaths(const Database& db, const CountMap& counts) {
  if (counts.rows == 0) return;
  const Statement upsert = Prepare(db,
                                   "INSERT INTO daily_path_counts VALUES (?1, ?2, ?3, ?4) "
                                   "ON CONFLICT DO UPDATE SET counts = dxtally_add_counts(counts, excluded.counts)");
  // In the order of the table's b-tree: a path's days.
  for (const PackedDay& day : PackHoursByDay(counts)) {
    Bind(db, upsert.get(), 1, day.call / 8);
    Bind(db, upsert.get(), 2, day.call % 8);
    Bind(db, upsert.get(), 3, day.day);
    BindBlobInPlace(db, upsert.get(), 4, day.counts);
    Step(db, upsert.get());
  }
}

void WriteMissed(const Database& db, const CountMap& counts) {
  if (counts.rows == 0) return;
  const Statement upsert =
      Prepare(db,
              "INSERT INTO path_missed_counts VALUES (?1, ?2) ON CONFLICT DO UPDATE SET spots = spots + "
              "excluded.spots");
  for (const auto& [key, spots] : SortedRows(counts)) {
    Bind(db, upsert.get(), 1, key.period);
    Bind(db, upsert.get(), 2, spots);
    Step(db, upsert.get());
  }
}

// Counts every kept spot, read through the `spot` view (whatever table holds
// them), its class found by its columns.
void CountKeptSpots(const Database& db, PathCounting& paths) {
  const Statement read = Prepare(db,
                                 "SELECT spot.time, spot.spotter, spot.dx, class.id FROM spot JOIN class USING "
                                 "(band, mode, legacy_band, legacy_mode, skimmer, plan_version)");
  sqlite3_stmt* r = read.get();
  // The kept spots name their calls by text only: looked up once each.
  std::unordered_map<std::string, int> codes;
  auto codeOf = [&](std::string_view call) {
    if (call.empty()) return kUnplacedContinent;
    auto found = codes.find(std::string(call));
    if (found != codes.end()) return found->second;
    const int code = ContinentCode(paths.place(call));
    codes.emplace(std::string(call), code);
    return code;
  };
  while (Step(db, r)) {
    const int from = codeOf(ColumnText(r, 1));
    const int to = codeOf(ColumnText(r, 2));
    Add(paths.counts, CountKey{HourStart(sqlite3_column_int64(r, 0)), from * 8 + to, sqlite3_column_int64(r, 3)});
  }
}

// The first second of the oldest kept spot's UTC day; empty where no spot is kept.
std::optional<std::int64_t> KeptDay(const Database& db) {
  const Statement read = Prepare(db, "SELECT min(time) FROM spot");
  if (!Step(db, read.get()) || sqlite3_column_type(read.get(), 0) == SQLITE_NULL) return std::nullopt;
  const std::int64_t first = sqlite3_column_int64(read.get(), 0);
  sqlite3_reset(read.get());
  return DayStart(first);
}

}  // namespace

int ContinentCode(std::string_view continent) {
  const auto* found = std::find(kPathContinents.begin(), kPathContinents.end() - 1, continent);
  return found == kPathContinents.end() - 1 ? kUnplacedContinent : static_cast<int>(found - kPathContinents.begin());
}

std::int64_t BeginPathCounts(const Database& db, PathCounting& paths, PlaceCall place) {
  paths = PathCounting{};
  paths.place = std::move(place);
  paths.begun = QueryInteger(db, "SELECT EXISTS (SELECT 1 FROM daily_path_counts)") != 0;
  if (!paths.place || paths.begun) return 0;
  // The first import with a country file: the kept spots are counted, in a
  // transaction of their own that looks again whether another import did so.
  Execute(db, "BEGIN IMMEDIATE");
  std::int64_t counted = 0;
  try {
    if (QueryInteger(db, "SELECT EXISTS (SELECT 1 FROM daily_path_counts)") == 0) {
      CountKeptSpots(db, paths);
      for (const CountMap::Slot& slot : paths.counts.slots) counted += slot.spots;
      WritePaths(db, paths.counts);
    }
    Execute(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    paths.counts = CountMap{};
    throw;
  }
  paths.counts = CountMap{};
  paths.begun = true;
  return counted;
}

void RecountKeptPaths(const Database& db, PathCounting& paths) {
  if (!paths.place) return;
  const auto day = KeptDay(db);
  if (!day) return;
  const std::string since = std::to_string(*day);
  Execute(db, "DELETE FROM daily_path_counts WHERE day >= " + since);
  // The kept spots are all counted now, those an import without a country
  // file added among them.
  Execute(db, "DELETE FROM path_missed_counts WHERE hour >= " + since);
  paths.counts = CountMap{};
  CountKeptSpots(db, paths);
  WritePaths(db, paths.counts);
  paths.counts = CountMap{};
}

void CountPath(PathCounting& paths, bool first, std::int64_t time, std::int64_t spotter, std::string_view spotterCall,
               std::int64_t dx, std::string_view dxCall, std::int64_t cls) {
  if (first) {
    paths.counts = CountMap{};
    paths.missed = CountMap{};
  }
  if (paths.place) {
    Note(paths, time, spotter, spotterCall, dx, dxCall, cls);
  } else if (paths.begun) {
    Add(paths.missed, CountKey{HourStart(time), 0, 0});
  }
}

void WritePathCounts(const Database& db, PathCounting& paths, bool anyAdded) {
  if (anyAdded) {
    WritePaths(db, paths.counts);
    WriteMissed(db, paths.missed);
  }
  paths.counts = CountMap{};
  paths.missed = CountMap{};
}

}  // namespace dxtally::history::store
