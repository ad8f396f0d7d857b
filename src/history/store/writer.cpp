#include "history/store/writer.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "history/store/hour_counts.h"
#include "history/store/packed_counts.h"
#include "history/store/rollup.h"
#include "history/store/spot_insert.h"

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t Floor(std::int64_t time, std::int64_t unit) {
  const std::int64_t remainder = time % unit;
  return time - (remainder < 0 ? remainder + unit : remainder);
}

constexpr std::size_t kCountsPerUpsert = 32;

// An upsert of `rows` rows of a table of packed counts by day and call, the
// counts added to those of a row that is there.
std::string UpsertPackedSql(std::string_view table, std::size_t rows) {
  std::string sql = "INSERT INTO " + std::string(table) + " VALUES ";
  for (std::size_t row = 0; row < rows; ++row) sql += row == 0 ? "(?, ?, ?)" : ", (?, ?, ?)";
  return sql + " ON CONFLICT DO UPDATE SET counts = dxtally_add_counts(counts, excluded.counts)";
}

// Writes a row per day and call, its classes' spots packed, in key order
// and several rows a statement.
void FlushCallCounts(const Database& db, const CountMap& counts, std::string_view table) {
  const auto rows = SortedRows(counts);
  struct Packed {
    std::int64_t day = 0;
    std::int64_t call = 0;
    std::string counts;
  };
  std::vector<Packed> packed;
  ClassCounts classes;
  for (std::size_t first = 0; first < rows.size();) {
    const CountKey& key = rows[first].first;
    std::size_t end = first;
    classes.clear();
    for (; end < rows.size() && rows[end].first.period == key.period && rows[end].first.call == key.call; ++end)
      classes.emplace_back(rows[end].first.cls, rows[end].second);
    packed.push_back({key.period, key.call, PackCounts(classes)});
    first = end;
  }
  Statement many;
  Statement one;
  for (std::size_t first = 0; first < packed.size();) {
    const bool full = packed.size() - first >= kCountsPerUpsert;
    Statement& upsert = full ? many : one;
    if (!upsert) upsert = Prepare(db, UpsertPackedSql(table, full ? kCountsPerUpsert : 1));
    sqlite3_stmt* s = upsert.get();
    const std::size_t end = full ? first + kCountsPerUpsert : first + 1;
    int column = 1;
    for (std::size_t row = first; row < end; ++row) {
      Bind(db, s, column++, packed[row].day);
      Bind(db, s, column++, packed[row].call);
      BindBlobInPlace(db, s, column++, packed[row].counts);
    }
    Step(db, s);
    first = end;
  }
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

void Rollback(const Database& db) { sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr); }

void Open(const Database& db, Import& import, const Batch& batch) {
  import.pending.paths = &import.paths;
  if (import.pending.open) return;
  Execute(db, "BEGIN IMMEDIATE");
  // Retention, here or in another import, may have deleted the comments of
  // a day since the last transaction: their ids are looked up again.
  ForgetComments(import.ids);
  // And a rolled-back transaction may have kept pruned keys that are gone.
  import.pruned.minute = PrunedLookup::kNoMinute;
  import.pending.open = true;
  import.pending.source = NoteSource(db, import, batch);
}

// The days of once-keys an import remembers before the kept window, for
// each day kept (ApplyRetention).
constexpr std::int64_t kRememberedPerKeptDay = 2;

// The first second of the kept window whose last day is `newest`'s.
std::int64_t CutoffOf(std::int64_t newest, std::int64_t keepDays) { return Floor(newest, kDay) - keepDays * kDay; }

// Deletes the spots before `cutoff` and their days' comments within the
// transaction in hand; with `during`, the import remembers the once-keys of
// the days before it and forgets older ones. Returns the spots
// deleted.
std::int64_t DeleteBefore(const Database& db, std::int64_t cutoff, std::int64_t keepDays, Import* during) {
  if (during != nullptr) {
    // The table is made even where nothing is deleted yet: the spots of a
    // later source before the cutoff are looked for in it from now on.
    MakePrunedKeys(db);
    const std::int64_t rememberFrom = (cutoff - kRememberedPerKeptDay * keepDays * kDay) / 60;
    ForgetPrunedKeys(db, during->pruned, rememberFrom);
    KeepPrunedKeys(db, during->pruned, rememberFrom, cutoff / 60);
  }
  std::int64_t deleted = 0;
  const Statement timed = Prepare(db, "DELETE FROM kept_spot WHERE minute < ?1");
  Bind(db, timed.get(), 1, cutoff / 60);
  Step(db, timed.get());
  deleted += sqlite3_changes(db.handle.get());
  // The comments of the days deleted, by the index on (day, bytes).
  const Statement comments = Prepare(db, "DELETE FROM comment WHERE day < ?1");
  Bind(db, comments.get(), 1, cutoff / kDay);
  Step(db, comments.get());
  const Statement node = Prepare(db, "DELETE FROM node_spot WHERE time < ?1");
  Bind(db, node.get(), 1, cutoff);
  Step(db, node.get());
  deleted += sqlite3_changes(db.handle.get());
  return deleted;
}

// Retention from `spot`'s time, the newest so far, within the transaction in
// hand: a backlog's store holds the kept days and the one coming in, not the
// days of a whole source on top of them.
void RetainAsTheImportGoes(const Database& db, Import& import, const StoredSpot& spot) {
  import.retainFrom = Floor(spot.time, kDay) + kDay;
  const std::int64_t cutoff = CutoffOf(spot.time, import.keepDays);
  import.pending.pruned += DeleteBefore(db, cutoff, import.keepDays, &import);
  // Where the transaction is rolled back, the spots it deleted are kept
  // spots again and the keys it kept are gone: a spot before the cutoff is
  // found among the one or the other all the same.
  import.prunedBefore = std::max(import.prunedBefore, cutoff / 60);
  // The ids of the deleted days' comments are gone with them.
  ForgetComments(import.ids);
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
  // What retention deleted in the transaction is back: it goes along again
  // with the next spot.
  import.retainFrom = std::numeric_limits<std::int64_t>::min();
  import.pending = Pending{};
}

void AddSpot(const Database& db, Import& import, const Batch& batch, const StoredSpot& spot) {
  try {
    Open(db, import, batch);
    if (import.keepDays > 0 && spot.time >= import.retainFrom) RetainAsTheImportGoes(db, import, spot);
    InsertSpot(db, import, spot);
  } catch (...) {
    Abandon(db, import);
    throw;
  }
}

void Commit(const Database& db, Import& import, Batch& batch) {
  ImportTotals delta;
  try {
    Open(db, import, batch);
    NoteSource(db, import, batch);
    const Pending& pending = import.pending;
    AddHourCounts(db, pending.hours);
    FlushCallCounts(db, pending.spotters, "daily_spotter_counts");
    FlushCallCounts(db, pending.dxCalls, "daily_dx_counts");
    AddToRolledMonths(db, RolledMonths(db), pending.spotters, pending.dxCalls);
    WritePathCounts(db, import.paths, pending.added > 0);
    delta.spotsAdded = pending.added;
    delta.duplicates = pending.duplicates;
    delta.pruned = pending.pruned;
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
  import.totals.pruned += delta.pruned;
  batch.linesRead = batch.rejected = batch.skipped = 0;
  batch.firstOfFile = false;
}

std::int64_t ApplyRetention(const Database& db, std::int64_t keepDays, Import* during) {
  // The timed spots' newest minute is the last key of kept_spot.
  const std::int64_t newestTimed = QueryInteger(db, "SELECT coalesce(max(minute), 0) FROM kept_spot") * 60;
  const std::int64_t newestNode = QueryInteger(db, "SELECT coalesce(max(time), 0) FROM node_spot");
  const std::int64_t newest = std::max(newestTimed, newestNode);
  if (newest == 0) return 0;
  const std::int64_t cutoff = CutoffOf(newest, keepDays);
  Execute(db, "BEGIN IMMEDIATE");
  std::int64_t deleted = 0;
  try {
    deleted = DeleteBefore(db, cutoff, keepDays, during);
    Execute(db, "COMMIT");
  } catch (...) {
    Rollback(db);
    if (during != nullptr) during->pruned.minute = PrunedLookup::kNoMinute;
    throw;
  }
  if (during != nullptr) during->prunedBefore = std::max(during->prunedBefore, cutoff / 60);
  return deleted;
}

void ForgetPrunedBefore(const Database& db, Import& import, std::int64_t minute) {
  if (import.prunedBefore == std::numeric_limits<std::int64_t>::min()) return;  // no table yet
  ForgetPrunedKeys(db, import.pruned, minute);
}

void GiveBackFreePages(const Database& db) {
  if (QueryInteger(db, "PRAGMA freelist_count") > 0) Execute(db, "PRAGMA incremental_vacuum");
}

void FinishImport(const Database& db, const Import& import, std::int64_t now) {
  const Statement finish = Prepare(db, "UPDATE import SET finished = ?2 WHERE id = ?1");
  Bind(db, finish.get(), 1, import.id);
  Bind(db, finish.get(), 2, now);
  Step(db, finish.get());
}

}  // namespace dxtally::history::store
