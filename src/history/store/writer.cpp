#include "history/store/writer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "history/store/once_key.h"
#include "history/store/rollup.h"

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

std::int64_t Floor(std::int64_t time, std::int64_t unit) {
  const std::int64_t remainder = time % unit;
  return time - (remainder < 0 ? remainder + unit : remainder);
}

constexpr std::size_t kCountsPerUpsert = 32;

// An upsert of `rows` rows of `table`, each of `columns` columns, the last
// of which is the spots to add.
std::string UpsertCountsSql(std::string_view table, int columns, std::size_t rows) {
  std::string sql = "INSERT INTO " + std::string(table) + " VALUES ";
  for (std::size_t row = 0; row < rows; ++row) {
    sql += row == 0 ? "(?" : ", (?";
    for (int column = 1; column < columns; ++column) sql += ", ?";
    sql += ")";
  }
  return sql + " ON CONFLICT DO UPDATE SET spots = spots + excluded.spots";
}

// Writes the rows in key order, the order of the table's b-tree, several
// rows a statement.
void FlushCounts(const Database& db, const CountMap& counts, std::string_view table, bool withCall) {
  const auto rows = SortedRows(counts);
  const int columns = withCall ? 4 : 3;
  Statement many;
  Statement one;
  for (std::size_t first = 0; first < rows.size();) {
    const bool full = rows.size() - first >= kCountsPerUpsert;
    Statement& upsert = full ? many : one;
    if (!upsert) upsert = Prepare(db, UpsertCountsSql(table, columns, full ? kCountsPerUpsert : 1));
    sqlite3_stmt* s = upsert.get();
    const std::size_t end = full ? first + kCountsPerUpsert : first + 1;
    int column = 1;
    for (std::size_t row = first; row < end; ++row) {
      const auto& [key, spots] = rows[row];
      Bind(db, s, column++, key.period);
      if (withCall) Bind(db, s, column++, key.call);
      Bind(db, s, column++, key.cls);
      Bind(db, s, column++, spots);
    }
    Step(db, s);
    first = end;
  }
}

constexpr std::size_t kSpotsPerInsert = 32;
constexpr int kSpotColumns = 12;

// An insert of `rows` spots, each row's columns bound from 1 + row * kSpotColumns on.
std::string InsertSpotsSql(std::size_t rows) {
  std::string sql =
      "INSERT OR IGNORE INTO spot_row (time, frequency, dx, spotter, comment, source_mode, format, source, position, "
      "class, id, once_spotter) VALUES ";
  for (std::size_t row = 0; row < rows; ++row) {
    sql += row == 0 ? "(?" : ", (?";
    for (int column = 1; column < kSpotColumns; ++column) sql += ", ?";
    sql += ")";
  }
  return sql;
}

constexpr std::string_view kUpsertSource =
    "INSERT INTO source (path, format, fingerprint, size, position, line, state, imported, tail, device, inode) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT (path) DO UPDATE SET format = excluded.format, "
    "fingerprint = excluded.fingerprint, size = excluded.size, position = excluded.position, line = excluded.line, "
    "state = excluded.state, imported = excluded.imported, tail = excluded.tail, device = excluded.device, "
    "inode = excluded.inode RETURNING id";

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
  BindBlob(db, s, 9, batch.tail);
  Bind(db, s, 10, static_cast<std::int64_t>(batch.identity.volume));
  Bind(db, s, 11, static_cast<std::int64_t>(batch.identity.fileId));
  std::int64_t id = 0;
  if (Step(db, s)) id = sqlite3_column_int64(s, 0);
  while (Step(db, s)) {
  }
  return id;
}

// A spot's ids in the store.
struct SpotIds {
  std::int64_t id = 0;
  std::int64_t dx = 0;
  std::int64_t spotter = 0;
  std::int64_t cls = 0;
  std::int64_t onceSpotter = 0;  // NULL for a dx.dat record
};

SpotIds IdsOf(const Database& db, Import& import, const StoredSpot& spot) {
  SpotIds ids;
  ids.id = import.pending.nextSpot++;
  ids.dx = CallId(db, import.ids, spot.dx);
  ids.spotter = CallId(db, import.ids, spot.spotter);
  if (spot.format != SourceFormat::kNodeDatabase) {
    const std::string_view once = OnceKeySpotter(spot.spotter);
    ids.onceSpotter = once.size() == spot.spotter.size() ? ids.spotter : CallId(db, import.ids, std::string(once));
  }
  ids.cls = ClassId(db, import.ids,
                    ClassKey{spot.band, spot.mode, spot.legacyBand, spot.legacyMode, spot.skimmer, import.planVersion});
  return ids;
}

// Binds a spot's columns from `first` on; its texts stay where they are
// until the statement is stepped.
void BindSpot(const Database& db, sqlite3_stmt* s, int first, const Import& import, const StoredSpot& spot,
              const SpotIds& ids) {
  Bind(db, s, first, spot.time);
  Bind(db, s, first + 1, spot.frequency);
  Bind(db, s, first + 2, ids.dx);
  Bind(db, s, first + 3, ids.spotter);
  BindBlobInPlace(db, s, first + 4, spot.comment);
  BindTextInPlace(db, s, first + 5, spot.sourceMode);
  Bind(db, s, first + 6, std::int64_t{static_cast<int>(spot.format)});
  Bind(db, s, first + 7, import.pending.source);
  Bind(db, s, first + 8, static_cast<std::int64_t>(spot.position));
  Bind(db, s, first + 9, ids.cls);
  Bind(db, s, first + 10, ids.id);
  if (ids.onceSpotter == 0) {
    Check(db, sqlite3_bind_null(s, first + 11));
  } else {
    Bind(db, s, first + 11, ids.onceSpotter);
  }
}

void CountSpot(Pending& pending, const StoredSpot& spot, const SpotIds& ids, bool added) {
  if (!added) {
    ++pending.duplicates;
    return;
  }
  ++pending.added;
  CountPath(*pending.paths, pending.added == 1, spot.time, ids.spotter, spot.spotter, ids.dx, spot.dx, ids.cls);
  const std::int64_t day = Floor(spot.time, kDay);
  Add(pending.hours, CountKey{Floor(spot.time, kHour), 0, ids.cls});
  Add(pending.spotters, CountKey{day, ids.spotter, ids.cls});
  Add(pending.dxCalls, CountKey{day, ids.dx, ids.cls});
}

// Inserts the waiting spots in the open transaction and counts those that
// are new: a full set in one statement, fewer one by one.
void InsertWaiting(const Database& db, Import& import) {
  std::vector<StoredSpot>& waiting = import.pending.waiting;
  std::array<SpotIds, kSpotsPerInsert> ids;
  if (waiting.size() < kSpotsPerInsert) {
    if (!import.insertSpot) import.insertSpot = Prepare(db, InsertSpotsSql(1));
    sqlite3_stmt* s = import.insertSpot.get();
    for (const StoredSpot& spot : waiting) {
      ids[0] = IdsOf(db, import, spot);
      BindSpot(db, s, 1, import, spot, ids[0]);
      Step(db, s);
      CountSpot(import.pending, spot, ids[0], sqlite3_changes(db.handle.get()) > 0);
    }
    waiting.clear();
    return;
  }
  if (!import.insertSpots) import.insertSpots = Prepare(db, InsertSpotsSql(kSpotsPerInsert));
  sqlite3_stmt* s = import.insertSpots.get();
  for (std::size_t row = 0; row < kSpotsPerInsert; ++row) {
    ids[row] = IdsOf(db, import, waiting[row]);
    BindSpot(db, s, 1 + static_cast<int>(row) * kSpotColumns, import, waiting[row], ids[row]);
  }
  Step(db, s);
  if (static_cast<std::size_t>(sqlite3_changes(db.handle.get())) == kSpotsPerInsert) {
    for (std::size_t row = 0; row < kSpotsPerInsert; ++row) CountSpot(import.pending, waiting[row], ids[row], true);
  } else {
    // Some were already there: the rows that went in are those with their ids.
    if (!import.findSpot) import.findSpot = Prepare(db, "SELECT 1 FROM spot_row WHERE id = ?1");
    sqlite3_stmt* find = import.findSpot.get();
    for (std::size_t row = 0; row < kSpotsPerInsert; ++row) {
      Bind(db, find, 1, ids[row].id);
      const bool added = Step(db, find);
      if (added) sqlite3_reset(find);
      CountSpot(import.pending, waiting[row], ids[row], added);
    }
  }
  waiting.clear();
}

// Adds a spot to the open transaction.
void InsertSpot(const Database& db, Import& import, StoredSpot spot) {
  std::vector<StoredSpot>& waiting = import.pending.waiting;
  if (waiting.capacity() < kSpotsPerInsert) waiting.reserve(kSpotsPerInsert);
  waiting.push_back(std::move(spot));
  if (waiting.size() == kSpotsPerInsert) InsertWaiting(db, import);
}

void Rollback(const Database& db) { sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

void Open(const Database& db, Import& import, const Batch& batch) {
  import.pending.paths = &import.paths;
  if (import.pending.open) return;
  Execute(db, "BEGIN IMMEDIATE");
  import.pending.open = true;
  import.pending.source = NoteSource(db, import, batch);
  import.pending.nextSpot = QueryInteger(db, "SELECT coalesce(max(id), 0) + 1 FROM spot_row");
}

}  // namespace

std::optional<SourceRecord> FindSource(const Database& db, const std::string& path) {
  const Statement find =
      Prepare(db,
              "SELECT id, fingerprint, size, position, line, state, format, tail, device, inode FROM source "
              "WHERE path = ?1");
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
  record.tail = ColumnBlob(find.get(), 7);
  record.identity.volume = static_cast<std::uint64_t>(sqlite3_column_int64(find.get(), 8));
  record.identity.fileId = static_cast<std::uint64_t>(sqlite3_column_int64(find.get(), 9));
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

void Abandon(const Database& db, Import& import) {
  if (import.pending.open) Rollback(db);
  Forget(import.ids);
  import.pending = Pending{};
}

void AddSpot(const Database& db, Import& import, const Batch& batch, StoredSpot spot) {
  try {
    Open(db, import, batch);
    InsertSpot(db, import, std::move(spot));
  } catch (...) {
    Abandon(db, import);
    throw;
  }
}

void Commit(const Database& db, Import& import, Batch& batch) {
  ImportTotals delta;
  try {
    Open(db, import, batch);
    InsertWaiting(db, import);
    NoteSource(db, import, batch);
    const Pending& pending = import.pending;
    FlushCounts(db, pending.hours, "hour_class_counts", false);
    FlushCounts(db, pending.spotters, "day_spotter_class_counts", true);
    FlushCounts(db, pending.dxCalls, "day_dx_class_counts", true);
    AddToRolledMonths(db, RolledMonths(db), pending.spotters, pending.dxCalls);
    WritePathCounts(db, import.paths, pending.added > 0);
    delta.spotsAdded = pending.added;
    delta.duplicates = pending.duplicates;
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
    Forget(import.ids);
    import.pending = Pending{};
    throw;
  }
  import.pending = Pending{};
  import.totals.files += delta.files;
  import.totals.linesRead += delta.linesRead;
  import.totals.spotsAdded += delta.spotsAdded;
  import.totals.duplicates += delta.duplicates;
  import.totals.rejected += delta.rejected;
  import.totals.skipped += delta.skipped;
  batch.linesRead = batch.rejected = batch.skipped = 0;
  batch.firstOfFile = false;
}

std::int64_t ApplyRetention(const Database& db, std::int64_t keepDays) {
  // Both forms of the newest minute and the deletion use the partial indexes.
  const std::int64_t newestTimed = QueryInteger(db, "SELECT max(time / 60) FROM spot_row WHERE format <> 3") * 60;
  const std::int64_t newestNode = QueryInteger(db, "SELECT max(time) FROM spot_row WHERE format = 3");
  const std::int64_t newest = std::max(newestTimed, newestNode);
  if (newest == 0) return 0;
  const std::int64_t cutoff = Floor(newest, kDay) - keepDays * kDay;
  Execute(db, "BEGIN IMMEDIATE");
  std::int64_t deleted = 0;
  try {
    const Statement timed = Prepare(db, "DELETE FROM spot_row WHERE format <> 3 AND time / 60 < ?1");
    Bind(db, timed.get(), 1, cutoff / 60);
    Step(db, timed.get());
    deleted += sqlite3_changes(db.handle.get());
    const Statement node = Prepare(db, "DELETE FROM spot_row WHERE format = 3 AND time < ?1");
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
