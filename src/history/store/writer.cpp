#include "history/store/writer.h"

#include <compare>
#include <map>
#include <tuple>

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

std::int64_t Floor(std::int64_t time, std::int64_t unit) {
  const std::int64_t remainder = time % unit;
  return time - (remainder < 0 ? remainder + unit : remainder);
}

// One row of a count table: the period's start, the call (empty in
// hour_counts), the class.
struct CountKey {
  std::int64_t period;
  std::string call;
  std::string band;
  std::string mode;
  std::string legacyBand;
  std::string legacyMode;
  bool skimmer;
  auto operator<=>(const CountKey&) const = default;
};

using Counts = std::map<CountKey, std::int64_t>;

void AddCount(Counts& counts, std::int64_t period, const std::string& call, const StoredSpot& spot) {
  ++counts[CountKey{period, call, spot.band, spot.mode, spot.legacyBand, spot.legacyMode, spot.skimmer}];
}

void FlushCounts(const Database& db, const Counts& counts, std::string_view sql, bool withCall,
                 std::int32_t planVersion) {
  const Statement upsert = Prepare(db, sql);
  sqlite3_stmt* s = upsert.get();
  for (const auto& [key, spots] : counts) {
    int column = 1;
    Bind(db, s, column++, key.period);
    if (withCall) BindText(db, s, column++, key.call);
    BindText(db, s, column++, key.band);
    BindText(db, s, column++, key.mode);
    BindText(db, s, column++, key.legacyBand);
    BindText(db, s, column++, key.legacyMode);
    Bind(db, s, column++, std::int64_t{key.skimmer ? 1 : 0});
    Bind(db, s, column++, std::int64_t{planVersion});
    Bind(db, s, column, spots);
    Step(db, s);
  }
}

constexpr std::string_view kInsertSpot =
    "INSERT OR IGNORE INTO spot (time, frequency, dx, spotter, comment, source_mode, format, source, position, "
    "skimmer, band, mode, legacy_band, legacy_mode, plan_version) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)";

constexpr std::string_view kUpsertSource =
    "INSERT INTO source (path, format, fingerprint, size, position, line, state, imported) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (path) DO UPDATE SET format = excluded.format, "
    "fingerprint = excluded.fingerprint, size = excluded.size, position = excluded.position, line = excluded.line, "
    "state = excluded.state, imported = excluded.imported RETURNING id";

std::int64_t NoteSource(const Database& db, const Import& import, const Batch& batch) {
  const Statement upsert = Prepare(db, kUpsertSource);
  sqlite3_stmt* s = upsert.get();
  BindText(db, s, 1, batch.path);
  Bind(db, s, 2, std::int64_t{static_cast<int>(batch.format)});
  BindBlob(db, s, 3, batch.fingerprint);
  Bind(db, s, 4, static_cast<std::int64_t>(batch.size));
  Bind(db, s, 5, static_cast<std::int64_t>(batch.position));
  Bind(db, s, 6, static_cast<std::int64_t>(batch.line));
  BindBlob(db, s, 7, batch.state);
  Bind(db, s, 8, import.id);
  std::int64_t id = 0;
  if (Step(db, s)) id = sqlite3_column_int64(s, 0);
  while (Step(db, s)) {
  }
  return id;
}

// Inserts the batch's spots; returns how many were new and counts them.
std::int64_t InsertSpots(const Database& db, const Import& import, const Batch& batch, std::int64_t source,
                         Counts& hours, Counts& spotters, Counts& dxCalls) {
  const Statement insert = Prepare(db, kInsertSpot);
  sqlite3_stmt* s = insert.get();
  std::int64_t added = 0;
  for (const StoredSpot& spot : batch.spots) {
    Bind(db, s, 1, spot.time);
    Bind(db, s, 2, spot.frequency);
    BindText(db, s, 3, spot.dx);
    BindText(db, s, 4, spot.spotter);
    BindBlob(db, s, 5, spot.comment);
    BindText(db, s, 6, spot.sourceMode);
    Bind(db, s, 7, std::int64_t{static_cast<int>(spot.format)});
    Bind(db, s, 8, source);
    Bind(db, s, 9, static_cast<std::int64_t>(spot.position));
    Bind(db, s, 10, std::int64_t{spot.skimmer ? 1 : 0});
    BindText(db, s, 11, spot.band);
    BindText(db, s, 12, spot.mode);
    BindText(db, s, 13, spot.legacyBand);
    BindText(db, s, 14, spot.legacyMode);
    Bind(db, s, 15, std::int64_t{import.planVersion});
    Step(db, s);
    if (sqlite3_changes(db.handle.get()) == 0) continue;
    ++added;
    AddCount(hours, Floor(spot.time, kHour), {}, spot);
    const std::int64_t day = Floor(spot.time, kDay);
    AddCount(spotters, day, spot.spotter, spot);
    AddCount(dxCalls, day, spot.dx, spot);
  }
  return added;
}

constexpr std::string_view kUpsertHour =
    "INSERT INTO hour_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
    "ON CONFLICT DO UPDATE SET spots = spots + excluded.spots";
constexpr std::string_view kUpsertSpotter =
    "INSERT INTO day_spotter_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
    "ON CONFLICT DO UPDATE SET spots = spots + excluded.spots";
constexpr std::string_view kUpsertDx =
    "INSERT INTO day_dx_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
    "ON CONFLICT DO UPDATE SET spots = spots + excluded.spots";

void Rollback(const Database& db) { sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

}  // namespace

std::optional<SourceRecord> FindSource(const Database& db, const std::string& path) {
  const Statement find =
      Prepare(db, "SELECT id, fingerprint, size, position, line, state, format FROM source WHERE path = ?1");
  BindText(db, find.get(), 1, path);
  if (!Step(db, find.get())) return std::nullopt;
  SourceRecord record;
  record.id = sqlite3_column_int64(find.get(), 0);
  record.fingerprint = ColumnBlob(find.get(), 1);
  record.size = static_cast<std::uint64_t>(sqlite3_column_int64(find.get(), 2));
  record.position = static_cast<std::uint64_t>(sqlite3_column_int64(find.get(), 3));
  record.line = static_cast<std::uint64_t>(sqlite3_column_int64(find.get(), 4));
  record.state = ColumnBlob(find.get(), 5);
  record.format = static_cast<SourceFormat>(sqlite3_column_int(find.get(), 6));
  sqlite3_reset(find.get());
  return record;
}

Import BeginImport(const Database& db, std::int32_t planVersion, std::int64_t now) {
  const Statement insert = Prepare(db, "INSERT INTO import (started) VALUES (?1) RETURNING id");
  Bind(db, insert.get(), 1, now);
  Import import;
  import.planVersion = planVersion;
  if (Step(db, insert.get())) import.id = sqlite3_column_int64(insert.get(), 0);
  while (Step(db, insert.get())) {
  }
  return import;
}

void Commit(const Database& db, Import& import, Batch& batch) {
  Execute(db, "BEGIN IMMEDIATE");
  ImportTotals delta;
  try {
    const std::int64_t source = NoteSource(db, import, batch);
    Counts hours;
    Counts spotters;
    Counts dxCalls;
    delta.spotsAdded = InsertSpots(db, import, batch, source, hours, spotters, dxCalls);
    delta.duplicates = static_cast<std::int64_t>(batch.spots.size()) - delta.spotsAdded;
    FlushCounts(db, hours, kUpsertHour, false, import.planVersion);
    FlushCounts(db, spotters, kUpsertSpotter, true, import.planVersion);
    FlushCounts(db, dxCalls, kUpsertDx, true, import.planVersion);
    delta.files = batch.firstOfFile ? 1 : 0;
    delta.linesRead = batch.linesRead;
    delta.rejected = batch.rejected;
    delta.skipped = batch.skipped;
    const Statement totals = Prepare(db,
                                     "UPDATE import SET files = files + ?2, lines_read = lines_read + ?3, "
                                     "spots_added = spots_added + ?4, duplicates = duplicates + ?5, "
                                     "rejected = rejected + ?6, skipped = skipped + ?7 WHERE id = ?1");
    Bind(db, totals.get(), 1, import.id);
    Bind(db, totals.get(), 2, delta.files);
    Bind(db, totals.get(), 3, delta.linesRead);
    Bind(db, totals.get(), 4, delta.spotsAdded);
    Bind(db, totals.get(), 5, delta.duplicates);
    Bind(db, totals.get(), 6, delta.rejected);
    Bind(db, totals.get(), 7, delta.skipped);
    Step(db, totals.get());
    Execute(db, "COMMIT");
  } catch (...) {
    Rollback(db);
    throw;
  }
  import.totals.files += delta.files;
  import.totals.linesRead += delta.linesRead;
  import.totals.spotsAdded += delta.spotsAdded;
  import.totals.duplicates += delta.duplicates;
  import.totals.rejected += delta.rejected;
  import.totals.skipped += delta.skipped;
  batch.spots.clear();
  batch.linesRead = batch.rejected = batch.skipped = 0;
  batch.firstOfFile = false;
}

std::int64_t PruneSpots(const Database& db, std::int64_t keepDays) {
  // Both forms of the newest minute and the deletion use the partial indexes.
  const std::int64_t newestTimed = QueryInteger(db, "SELECT max(time / 60) FROM spot WHERE format <> 3") * 60;
  const std::int64_t newestNode = QueryInteger(db, "SELECT max(time) FROM spot WHERE format = 3");
  const std::int64_t newest = std::max(newestTimed, newestNode);
  if (newest == 0) return 0;
  const std::int64_t cutoff = Floor(newest, kDay) - keepDays * kDay;
  Execute(db, "BEGIN IMMEDIATE");
  std::int64_t deleted = 0;
  try {
    const Statement timed = Prepare(db, "DELETE FROM spot WHERE format <> 3 AND time / 60 < ?1");
    Bind(db, timed.get(), 1, cutoff / 60);
    Step(db, timed.get());
    deleted += sqlite3_changes(db.handle.get());
    const Statement node = Prepare(db, "DELETE FROM spot WHERE format = 3 AND time < ?1");
    Bind(db, node.get(), 1, cutoff);
    Step(db, node.get());
    deleted += sqlite3_changes(db.handle.get());
    Execute(db, "COMMIT");
  } catch (...) {
    Rollback(db);
    throw;
  }
  return deleted;
}

void FinishImport(const Database& db, const Import& import, std::int64_t now) {
  const Statement finish = Prepare(db, "UPDATE import SET finished = ?2 WHERE id = ?1");
  Bind(db, finish.get(), 1, import.id);
  Bind(db, finish.get(), 2, now);
  Step(db, finish.get());
}

}  // namespace dxtally::history::store
