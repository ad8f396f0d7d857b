#include "history/store/spot_insert.h"

#include <cmath>
#include <optional>
#include <string>

#include "history/store/once_key.h"

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

// A spot's ids in the store. onceSpotter is the call its once-key compares
// (the spotter without "-#").
struct SpotIds {
  std::int64_t dx = 0;
  std::int64_t spotter = 0;
  std::int64_t cls = 0;
  std::int64_t onceSpotter = 0;
};

std::int64_t Floor(std::int64_t time, std::int64_t unit) {
  const std::int64_t remainder = time % unit;
  return time - (remainder < 0 ? remainder + unit : remainder);
}

// One statement a spot: several rows a statement cost as many instructions
// here, the b-tree's own work being most of a row's cost.
constexpr std::string_view kInsertKept =
    "INSERT OR IGNORE INTO kept_spot (minute, once_spotter, dx, frequency, second, spotter, class, source, line, "
    "format, source_mode, comment) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";

constexpr std::string_view kInsertNode =
    "INSERT OR IGNORE INTO node_spot (source, offset, time, frequency, spotter, class, comment) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

std::int64_t Frequency(const StoredSpot& spot) { return std::llround(spot.frequency * 10.0); }

// A spot's texts with their hashes, each table's slot asked for at once: a
// look-up mostly waits for memory, and so the waits overlap.
struct SpotTexts {
  TextKey dx;
  TextKey spotter;
  // The spotter without "-#" where that differs (a relayed skimmer's).
  std::optional<TextKey> once;
  TextKey comment;
};

SpotTexts TextsOf(const IdCache& cache, const StoredSpot& spot) {
  SpotTexts texts{KeyOf(spot.dx), KeyOf(spot.spotter), std::nullopt, KeyOf(spot.comment)};
  Prefetch(cache.calls, texts.dx);
  Prefetch(cache.calls, texts.spotter);
  const std::string_view once = OnceKeySpotter(spot.spotter);
  if (spot.format != SourceFormat::kNodeDatabase && once.size() != spot.spotter.size()) {
    texts.once = KeyOf(once);
    Prefetch(cache.calls, *texts.once);
  }
  if (spot.format != SourceFormat::kNodeDatabase) Prefetch(cache.comments, texts.comment);
  return texts;
}

SpotIds IdsOf(const Database& db, Import& import, const StoredSpot& spot, const SpotTexts& texts) {
  SpotIds ids;
  ids.dx = CallId(db, import.ids, texts.dx);
  ids.spotter = CallId(db, import.ids, texts.spotter);
  ids.onceSpotter = texts.once ? CallId(db, import.ids, *texts.once) : ids.spotter;
  ids.cls = ClassId(db, import.ids, spot.current, spot.legacy, spot.skimmer, import.planVersion);
  return ids;
}

std::int64_t Day(std::int64_t time) { return Floor(time, kDay); }

// The count rows a new spot adds to, asked for while SQLite inserts it.
void PrefetchCounts(const Pending& pending, const StoredSpot& spot, const SpotIds& ids) {
  Prefetch(pending.hours, CountKey{Floor(spot.time, kHour), 0, ids.cls});
  Prefetch(pending.spotters, CountKey{Day(spot.time), ids.spotter, ids.cls});
  Prefetch(pending.dxCalls, CountKey{Day(spot.time), ids.dx, ids.cls});
}

void CountSpot(Pending& pending, const StoredSpot& spot, const SpotIds& ids, bool added) {
  if (!added) {
    ++pending.duplicates;
    return;
  }
  ++pending.added;
  CountPath(*pending.paths, pending.added == 1, spot.time, ids.spotter, spot.spotter, ids.dx, spot.dx, ids.cls);
  const std::int64_t day = Day(spot.time);
  Add(pending.hours, CountKey{Floor(spot.time, kHour), 0, ids.cls});
  Add(pending.spotters, CountKey{day, ids.spotter, ids.cls});
  Add(pending.dxCalls, CountKey{day, ids.dx, ids.cls});
}

bool InsertNodeRecord(const Database& db, Import& import, const StoredSpot& spot, const SpotIds& ids) {
  if (!import.insertNode) import.insertNode = Prepare(db, kInsertNode);
  sqlite3_stmt* s = import.insertNode.get();
  Bind(db, s, 1, import.pending.source);
  Bind(db, s, 2, static_cast<std::int64_t>(spot.position));
  Bind(db, s, 3, spot.time);
  Bind(db, s, 4, Frequency(spot));
  Bind(db, s, 5, ids.spotter);
  Bind(db, s, 6, ids.cls);
  BindBlobInPlace(db, s, 7, spot.comment);
  Step(db, s);
  return sqlite3_changes(db.handle.get()) > 0;
}

// Binds a timed spot's columns, its comment by the day's id for it.
void BindKept(const Database& db, sqlite3_stmt* s, Import& import, const StoredSpot& spot, const SpotIds& ids,
              const TextKey& comment) {
  const std::int64_t minute = Floor(spot.time, 60);
  Bind(db, s, 1, minute / 60);
  Bind(db, s, 2, ids.onceSpotter);
  Bind(db, s, 3, ids.dx);
  Bind(db, s, 4, Frequency(spot));
  Bind(db, s, 5, spot.time - minute);
  if (ids.onceSpotter == ids.spotter) {
    Check(db, sqlite3_bind_null(s, 6));
  } else {
    Bind(db, s, 6, ids.spotter);
  }
  Bind(db, s, 7, ids.cls);
  if (import.keptSource != import.pending.source) {
    Bind(db, s, 8, import.pending.source);
    import.keptSource = import.pending.source;
  }
  Bind(db, s, 9, static_cast<std::int64_t>(spot.position));
  if (import.keptFormat != spot.format) {
    Bind(db, s, 10, std::int64_t{static_cast<int>(spot.format)});
    import.keptFormat = spot.format;
  }
  // A copy, as it stays bound for the spots after (most sources' spots all
  // have one mode, or none).
  if (import.keptMode != spot.sourceMode) {
    BindText(db, s, 11, spot.sourceMode);
    import.keptMode = spot.sourceMode;
  }
  Bind(db, s, 12, CommentId(db, import.ids, minute / kDay, comment));
}

// Whether retention deleted a spot of `spot`'s once-key earlier in the import.
bool WasPruned(const Database& db, Import& import, const StoredSpot& spot, const SpotIds& ids) {
  const std::int64_t minute = Floor(spot.time, 60) / 60;
  if (minute >= import.prunedBefore) return false;
  return HoldsPrunedKey(db, import.pruned, minute, {ids.onceSpotter, ids.dx, Frequency(spot)});
}

}  // namespace

void InsertSpot(const Database& db, Import& import, const StoredSpot& spot) {
  const SpotTexts texts = TextsOf(import.ids, spot);
  const SpotIds ids = IdsOf(db, import, spot, texts);
  PrefetchCounts(import.pending, spot, ids);
  if (spot.format == SourceFormat::kNodeDatabase) {
    CountSpot(import.pending, spot, ids, InsertNodeRecord(db, import, spot, ids));
    return;
  }
  if (WasPruned(db, import, spot, ids)) {
    CountSpot(import.pending, spot, ids, false);
    return;
  }
  if (!import.insertKept) {
    import.insertKept = Prepare(db, kInsertKept);
    import.keptSource.reset();
    import.keptFormat.reset();
    import.keptMode.reset();
  }
  sqlite3_stmt* s = import.insertKept.get();
  BindKept(db, s, import, spot, ids, texts.comment);
  Step(db, s);
  CountSpot(import.pending, spot, ids, sqlite3_changes(db.handle.get()) > 0);
}

}  // namespace dxtally::history::store
