#include "history/store/reclassify.h"

#include "history/store/class_ids.h"
#include "history/store/rollup.h"

namespace dxtally::history::store {

namespace {

constexpr std::int64_t kDay = 86400;

void NoteVersion(const Database& db, std::int32_t version) {
  const Statement note = Prepare(db,
                                 "INSERT INTO plan VALUES ('2026', ?1) "
                                 "ON CONFLICT (name) DO UPDATE SET version = excluded.version");
  Bind(db, note.get(), 1, std::int64_t{version});
  Step(db, note.get());
}

std::int64_t ClassifyKeptSpots(const Database& db, std::int32_t version, const Classify& classify) {
  const Statement read =
      Prepare(db,
              "SELECT id, time, frequency, dx, spotter, comment, source_mode, format, position, skimmer, band, "
              "mode, legacy_band, legacy_mode FROM spot");
  const Statement update = Prepare(db, "UPDATE spot_row SET class = ?2 WHERE id = ?1");
  IdCache ids;
  sqlite3_stmt* r = read.get();
  std::int64_t classified = 0;
  StoredSpot spot;
  while (Step(db, r)) {
    spot.time = sqlite3_column_int64(r, 1);
    spot.frequency = sqlite3_column_double(r, 2);
    spot.dx = ColumnText(r, 3);
    spot.spotter = ColumnText(r, 4);
    spot.comment = ColumnBlob(r, 5);
    spot.sourceMode = ColumnText(r, 6);
    spot.format = static_cast<SourceFormat>(sqlite3_column_int(r, 7));
    spot.position = static_cast<std::uint64_t>(sqlite3_column_int64(r, 8));
    spot.skimmer = sqlite3_column_int(r, 9) != 0;
    spot.band = ColumnText(r, 10);
    spot.mode = ColumnText(r, 11);
    spot.legacyBand = ColumnText(r, 12);
    spot.legacyMode = ColumnText(r, 13);
    const PlanClass now = classify(spot);
    Bind(db, update.get(), 1, std::int64_t{sqlite3_column_int64(r, 0)});
    Bind(db, update.get(), 2,
         ClassId(db, ids, ClassKey{now.band, now.mode, spot.legacyBand, spot.legacyMode, now.skimmer, version}));
    Step(db, update.get());
    ++classified;
  }
  return classified;
}

// Every spot of a day on or after the first kept spot's day is kept (spots go
// by whole days), so the counts of those days are exactly the kept spots'.
void RebuildCounts(const Database& db) {
  const std::int64_t first = QueryInteger(db, "SELECT min(time) FROM spot_row");
  const std::int64_t day = first - ((first % kDay) + kDay) % kDay;
  const std::string since = std::to_string(day);
  ForgetRollUpsFrom(db, day);
  Execute(db, "DELETE FROM hour_class_counts WHERE hour >= " + since);
  Execute(db, "DELETE FROM day_spotter_class_counts WHERE day >= " + since);
  Execute(db, "DELETE FROM day_dx_class_counts WHERE day >= " + since);
  const std::string hour = "(time - ((time % 3600) + 3600) % 3600)";
  const std::string dayOf = "(time - ((time % 86400) + 86400) % 86400)";
  Execute(db, "INSERT INTO hour_class_counts SELECT " + hour + ", class, count(*) FROM spot_row GROUP BY " + hour +
                  ", class");
  Execute(db, "INSERT INTO day_spotter_class_counts SELECT " + dayOf +
                  ", spotter, class, count(*) FROM spot_row GROUP BY " + dayOf + ", spotter, class");
  Execute(db, "INSERT INTO day_dx_class_counts SELECT " + dayOf + ", dx, class, count(*) FROM spot_row GROUP BY " +
                  dayOf + ", dx, class");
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
  Execute(db, "BEGIN IMMEDIATE");
  std::int64_t classified = 0;
  try {
    const auto kept = KeptPlanVersion(db);
    if (kept != version) {
      if (kept && QueryInteger(db, "SELECT count(*) FROM spot_row") > 0) {
        classified = ClassifyKeptSpots(db, version, classify);
        RebuildCounts(db);
      }
      NoteVersion(db, version);
    }
    Execute(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return classified;
}

}  // namespace dxtally::history::store
