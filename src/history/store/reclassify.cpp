/*
 * Moves a store to another plan version. UsePlanVersion takes the write lock, compares the noted
 * version with the wanted one, then gives the kept spots their new classes, rebuilds the counts
 * and notes the version, in that order: the counts group by the class column, so the new classes
 * must be in place first. One transaction holds these steps, so a failure leaves the old classes,
 * counts and version together.
 */
#include "history/store/reclassify.h"

#include "history/store/class_ids.h"
#include "history/store/rollup.h"

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kDay = 86400;

// Inserts the plan's row the first time and only changes its version after that.
void NoteVersion(const Database& db, std::int32_t version) {
  const Statement note = Prepare(db,
                                 "INSERT INTO plan VALUES ('2026', ?1) "
                                 "ON CONFLICT (name) DO UPDATE SET version = excluded.version");
  Bind(db, note.get(), 1, std::int64_t{version});
  Step(db, note.get());
}

// Each kept spot's class again, by its key: the timed spots' once-key or
// the dx.dat records' source and offset.
constexpr std::string_view kReadKept =
    "SELECT minute * 60 + second, kept_spot.frequency, dx_call.call, spotter_call.call, comment.bytes, source_mode, "
    "format, "
    "line, skimmer, legacy_band, legacy_mode, minute, once_spotter, dx, kept_spot.frequency FROM kept_spot "
    "JOIN class ON class.id = kept_spot.class JOIN call AS dx_call ON dx_call.id = kept_spot.dx "
    "JOIN call AS spotter_call ON spotter_call.id = coalesce(kept_spot.spotter, kept_spot.once_spotter) "
    "JOIN comment ON comment.id = kept_spot.comment";
constexpr std::string_view kUpdateKept =
    "UPDATE kept_spot SET class = ?5 WHERE minute = ?1 AND once_spotter = ?2 AND dx = ?3 AND frequency = ?4";
// Lays its columns out as kReadKept does, so one loop reads both: constants fill the DX call,
// source mode and format, offset takes the line's place, and the key starts at column 11.
constexpr std::string_view kReadNode =
    "SELECT time, node_spot.frequency, '', call.call, comment, '', 3, offset, skimmer, legacy_band, legacy_mode, "
    "source, offset FROM node_spot JOIN class ON class.id = node_spot.class JOIN call ON call.id = node_spot.spotter";
constexpr std::string_view kUpdateNode = "UPDATE node_spot SET class = ?3 WHERE source = ?1 AND offset = ?2";

// The two statements and keyColumns must agree: the read gives the key from column 11 on, and the
// update takes it as its first parameters with the class next, so 4 key columns put the class at
// ?5 and 2 put it at ?3.
std::int64_t ClassifyTable(const Database& db, std::int32_t version, const Classify& classify, IdCache& ids,
                           std::string_view readSql, std::string_view updateSql, int keyColumns) {
  const Statement read = Prepare(db, readSql);
  const Statement update = Prepare(db, updateSql);
  sqlite3_stmt* r = read.get();
  std::int64_t classified = 0;
  StoredSpot spot;
  std::string legacyBand;
  std::string legacyMode;
  while (Step(db, r)) {
    spot.time = sqlite3_column_int64(r, 0);
    // Stored in tenths of a kHz: 140250 becomes 14025.0.
    spot.frequency = static_cast<double>(sqlite3_column_int64(r, 1)) / 10.0;
    spot.dx = ColumnText(r, 2);
    spot.spotter = ColumnText(r, 3);
    spot.comment = ColumnBlob(r, 4);
    spot.sourceMode = ColumnText(r, 5);
    spot.format = static_cast<SourceFormat>(sqlite3_column_int(r, 6));
    spot.position = static_cast<std::uint64_t>(sqlite3_column_int64(r, 7));
    spot.skimmer = sqlite3_column_int(r, 8) != 0;
    // The legacy plan never changes: its names are kept as the store has them.
    legacyBand = ColumnText(r, 9);
    legacyMode = ColumnText(r, 10);
    const PlanClass now = classify(spot);
    for (int key = 0; key < keyColumns; ++key) {
      Bind(db, update.get(), key + 1, std::int64_t{sqlite3_column_int64(r, 11 + key)});
    }
    Bind(db, update.get(), keyColumns + 1,
         ClassId(db, ids, ClassKeyView{now.band, now.mode, legacyBand, legacyMode, now.skimmer, version}));
    Step(db, update.get());
    ++classified;
  }
  return classified;
}

std::int64_t ClassifyKeptSpots(const Database& db, std::int32_t version, const Classify& classify) {
  // Shared by both tables and made within the transaction, so no cached id outlives a rollback.
  IdCache ids;
  return ClassifyTable(db, version, classify, ids, kReadKept, kUpdateKept, 4) +
         ClassifyTable(db, version, classify, ids, kReadNode, kUpdateNode, 2);
}

// The kept spots as the count tables count them (a dx.dat record's DX call
// is the call '').
constexpr std::string_view kCounted =
    "(SELECT minute * 60 + second AS time, coalesce(spotter, once_spotter) AS spotter, dx, class FROM kept_spot "
    "UNION ALL SELECT time, spotter, (SELECT id FROM call WHERE call = ''), class FROM node_spot)";

std::int64_t KeptCount(const Database& db) {
  return QueryInteger(db, "SELECT (SELECT count(*) FROM kept_spot) + (SELECT count(*) FROM node_spot)");
}

// Every spot of a day on or after the first kept spot's day is kept (spots go
// by whole days), so the counts of those days are exactly the kept spots'.
void RebuildCounts(const Database& db) {
  // Needs at least one kept spot, which UsePlanVersion checks through KeptCount.
  const std::int64_t first = QueryInteger(db, "SELECT min(time) FROM " + std::string(kCounted));
  // Rounds down to the UTC day for times before 1970 too: -1 gives a remainder of 86399 and so day
  // -86400, where a bare % would give 0.
  const std::int64_t day = first - ((first % kDay) + kDay) % kDay;
  const std::string since = std::to_string(day);
  const std::string from = " FROM " + std::string(kCounted) + " GROUP BY ";
  // This forgets the whole month that holds `day`. Its earlier days keep their day counts, so a
  // later roll-up can sum the month again from old and rebuilt days.
  ForgetRollUpsFrom(db, day);
  Execute(db, "DELETE FROM daily_hour_counts WHERE day >= " + since);
  Execute(db, "DELETE FROM daily_spotter_counts WHERE day >= " + since);
  Execute(db, "DELETE FROM daily_dx_counts WHERE day >= " + since);
  const std::string hour = "(time - ((time % 3600) + 3600) % 3600)";
  const std::string dayOf = "(time - ((time % 86400) + 86400) % 86400)";
  // A day's counts packed by hour of the day and class (store/hour_counts.h).
  const std::string key = "class * 24 + (" + hour + " - " + dayOf + ") / 3600";
  Execute(db, "INSERT INTO daily_hour_counts SELECT " + dayOf + ", dxtally_pack_counts(" + key + ", 1)" + from + dayOf);
  // A row per day and call, its classes' counts packed.
  const auto countDays = [&](const std::string& side) {
    Execute(db, "INSERT INTO daily_" + side + "_counts SELECT day, " + side +
                    ", dxtally_pack_counts(class, spots) FROM (SELECT " + dayOf + " AS day, " + side +
                    ", class, count(*) AS spots" + from + "1, 2, 3) GROUP BY 1, 2 ORDER BY 1, 2");
  };
  countDays("spotter");
  countDays("dx");
}

}  // namespace

std::optional<std::int32_t> KeptPlanVersion(const Database& db) {
  const Statement read = Prepare(db, "SELECT version FROM plan WHERE name = '2026'");
  if (!Step(db, read.get())) return std::nullopt;
  const auto version = static_cast<std::int32_t>(sqlite3_column_int64(read.get(), 0));
  sqlite3_reset(read.get());
  return version;
}

std::int64_t UsePlanVersion(const Database& db, std::int32_t version, const Classify& classify) {
  // Takes the write lock before the version is read, so no other connection can change it between
  // the check and the update.
  Execute(db, "BEGIN IMMEDIATE");
  std::int64_t classified = 0;
  try {
    const auto kept = KeptPlanVersion(db);
    // An empty optional differs from any version, so a store with none comes in here too, but
    // skips the reclassifying and just has its version noted.
    if (kept != version) {
      if (kept && KeptCount(db) > 0) {
        classified = ClassifyKeptSpots(db, version, classify);
        RebuildCounts(db);
      }
      NoteVersion(db, version);
    }
    Execute(db, "COMMIT");
  } catch (...) {
    // Called directly with its result dropped, so a failing ROLLBACK can't replace the error being
    // rethrown.
    sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return classified;
}

}  // namespace dxtally::history::store
