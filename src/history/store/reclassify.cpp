#include "history/store/reclassify.h"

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
  const Statement update =
      Prepare(db, "UPDATE spot SET band = ?2, mode = ?3, skimmer = ?4, plan_version = ?5 WHERE id = ?1");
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
    BindText(db, update.get(), 2, now.band);
    BindText(db, update.get(), 3, now.mode);
    Bind(db, update.get(), 4, std::int64_t{now.skimmer ? 1 : 0});
    Bind(db, update.get(), 5, std::int64_t{version});
    Step(db, update.get());
    ++classified;
  }
  return classified;
}

// Every spot of a day on or after the first kept spot's day is kept (spots go
// by whole days), so the counts of those days are exactly the kept spots'.
void RebuildCounts(const Database& db) {
  const std::int64_t first = QueryInteger(db, "SELECT min(time) FROM spot");
  const std::int64_t day = first - ((first % kDay) + kDay) % kDay;
  const std::string since = std::to_string(day);
  Execute(db, "DELETE FROM hour_counts WHERE hour >= " + since);
  Execute(db, "DELETE FROM day_spotter_counts WHERE day >= " + since);
  Execute(db, "DELETE FROM day_dx_counts WHERE day >= " + since);
  constexpr std::string_view kClass = "band, mode, legacy_band, legacy_mode, skimmer, plan_version";
  const std::string hour = "(time - ((time % 3600) + 3600) % 3600)";
  const std::string dayOf = "(time - ((time % 86400) + 86400) % 86400)";
  const std::string cls(kClass);
  Execute(db,
          "INSERT INTO hour_counts SELECT " + hour + ", " + cls + ", count(*) FROM spot GROUP BY " + hour + ", " + cls);
  Execute(db, "INSERT INTO day_spotter_counts SELECT " + dayOf + ", spotter, " + cls +
                  ", count(*) FROM spot GROUP BY " + dayOf + ", spotter, " + cls);
  Execute(db, "INSERT INTO day_dx_counts SELECT " + dayOf + ", dx, " + cls + ", count(*) FROM spot GROUP BY " + dayOf +
                  ", dx, " + cls);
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
      if (kept && QueryInteger(db, "SELECT count(*) FROM spot") > 0) {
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
