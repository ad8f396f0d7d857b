/*
 * Builds a small store directly in SQL, with the sample spots and country data that go with it.
 * Each spot first gets its comment, call and class rows, then a kept_spot row that looks up their
 * ids. The hour and day counts are summed from the spots, and only after that are spots before the
 * cut deleted, so the counts still cover days whose spots are gone.
 */
#include "history/hand_store.h"

#include <stdexcept>

#include "history/store/open_store.h"
#include "history/utc/utc_time.h"

namespace dxtally::testing {

using history::store::Bind;
using history::store::BindText;
using history::store::Execute;

// Throws on text that does not parse, so a mistyped time in a test stops it instead of becoming
// some other time.
std::int64_t Utc(std::string_view text) {
  auto seconds = history::utc::ParseUtcTime(text);
  if (!seconds) throw std::invalid_argument("bad time " + std::string(text));
  return *seconds;
}

void MakeHandStore(const std::string& path, const std::vector<HandSpot>& spots, std::string_view keepFrom) {
  auto db = history::store::OpenStore(path, history::store::Access::kWrite);
  // All rows go in within one transaction, so a bad time that throws midway leaves none of them
  // committed.
  Execute(db, "BEGIN");
  // The id is fixed at 1 because the kept_spot insert below names source 1 literally.
  Execute(db,
          "INSERT INTO source (id, path, format, fingerprint, size, position, line, imported)"
          " VALUES (1, 'hand', 0, x'', 0, 0, 0, 0)");
  // The calls and classes first, as an import names them by id.
  auto addCall = history::store::Prepare(db, "INSERT OR IGNORE INTO call (call) VALUES (?1)");
  // The legacy band is made from the band, "20m" giving "L20m", while the legacy mode equals the
  // mode. The class lookup in the kept_spot insert repeats this rule and plan version 1, so the
  // two statements must change together.
  auto addClass = history::store::Prepare(
      db,
      "INSERT OR IGNORE INTO class (band, mode, legacy_band, legacy_mode, skimmer, plan_version)"
      " VALUES (?1, ?2, 'L' || ?1, ?2, ?3, 1)");
  // Time is split into whole minutes and the seconds left over, and frequency is stored in tenths:
  // 14001.0 becomes 140010. A subselect that finds no row gives NULL, which is why the comment,
  // call and class of a spot are inserted before it.
  auto insert = history::store::Prepare(
      db,
      "INSERT INTO kept_spot (minute, second, frequency, dx, once_spotter, comment, source_mode, format, source, line,"
      " class) VALUES (?1 / 60, ?1 % 60, CAST(round(?2 * 10) AS INTEGER), (SELECT id FROM call WHERE call = ?3),"
      " (SELECT id FROM call WHERE call = ?4), (SELECT id FROM comment WHERE day = ?1 / 86400), '', 0, 1, ?5, (SELECT "
      "id FROM class WHERE band = ?7 AND mode = ?8"
      " AND legacy_band = 'L' || ?7 AND legacy_mode = ?8 AND skimmer = ?6 AND plan_version = 1))");
  // Every hand spot has no comment: the one comment of its day.
  auto addComment = history::store::Prepare(db, "INSERT OR IGNORE INTO comment (day, bytes) VALUES (?1 / 86400, x'')");
  std::int64_t position = 0;
  for (const HandSpot& spot : spots) {
    ++position;
    Bind(db, addComment.get(), 1, Utc(spot.time));
    history::store::Step(db, addComment.get());
    // Calls recur across spots and in either role; OR IGNORE lets each be offered again without a
    // second row.
    for (auto call : {spot.dx, spot.spotter}) {
      BindText(db, addCall.get(), 1, call);
      history::store::Step(db, addCall.get());
    }
    BindText(db, addClass.get(), 1, spot.band);
    BindText(db, addClass.get(), 2, spot.mode);
    Bind(db, addClass.get(), 3, std::int64_t{spot.skimmer ? 1 : 0});
    history::store::Step(db, addClass.get());
    Bind(db, insert.get(), 1, Utc(spot.time));
    // The frequency only numbers the spots: the third gets 14003.0 whatever its band, so band and
    // frequency need not agree. Tests should take the band from the class.
    Bind(db, insert.get(), 2, 14000.0 + static_cast<double>(position));
    BindText(db, insert.get(), 3, spot.dx);
    BindText(db, insert.get(), 4, spot.spotter);
    Bind(db, insert.get(), 5, position);
    Bind(db, insert.get(), 6, std::int64_t{spot.skimmer ? 1 : 0});
    BindText(db, insert.get(), 7, spot.band);
    BindText(db, insert.get(), 8, spot.mode);
    history::store::Step(db, insert.get());
  }
  // One row per day, keyed inside the packed value by class and hour together: class 2 at 10:05
  // gives 2 * 24 + 10 = 58. Dividing and multiplying by 86400 cuts a time to the start of its UTC
  // day.
  Execute(
      db,
      "INSERT INTO daily_hour_counts SELECT (time / 86400) * 86400, dxtally_pack_counts(class.id * 24 + time % 86400"
      " / 3600, 1) FROM spot JOIN class USING (band, mode, legacy_band, legacy_mode, skimmer, plan_version)"
      " GROUP BY 1");
  // The inner query counts spots per day, call and class; the outer one packs the classes of a day
  // and call into one value. In the sample, spotter DL1AA on 2026-12-22 gets one row holding two
  // classes: 20m FT8 with 2 spots and 80m CW with 1.
  const auto countDays = [&](const std::string& side) {
    Execute(
        db,
        "INSERT INTO daily_" + side +
            "_counts SELECT day, call, dxtally_pack_counts(class, spots) FROM"
            " (SELECT (time / 86400) * 86400 AS day, call.id AS call, class.id AS class, count(*) AS spots FROM spot"
            " JOIN call ON call.call = spot." +
            side +
            " JOIN class USING (band, mode, legacy_band, legacy_mode,"
            " skimmer, plan_version) GROUP BY 1, 2, 3) GROUP BY 1, 2");
  };
  countDays("spotter");
  countDays("dx");
  Execute(db, "INSERT OR REPLACE INTO plan VALUES ('2026', 1)");
  // Must follow the counting above, which reads the spots. The cut is compared in whole minutes,
  // as kept_spot stores them.
  if (!keepFrom.empty()) Execute(db, "DELETE FROM kept_spot WHERE minute < " + std::to_string(Utc(keepFrom) / 60));
  // Fixed figures that fit SampleSpots(), 12 added and 2 rejected making 14 lines; they do not
  // follow the spots passed in.
  Execute(db,
          "INSERT INTO import (started, finished, files, lines_read, spots_added, rejected)"
          " VALUES (1797984000, 1797984060, 1, 14, 12, 2)");
  Execute(db, "COMMIT");
}

// The set includes skimmer spotters ending in "-#", a call with a prefix before a slash, a spot
// out of the plan, and two spots ten minutes apart across midnight. Changing a row changes the
// counts that tests expect. The list is built once, and the reference stays valid until the
// program ends.
const std::vector<HandSpot>& SampleSpots() {
  static const std::vector<HandSpot> kSpots = {
      {"2026-12-22T10:05", "DL1AA", "K1ABC", "20m", "FT8", false},
      {"2026-12-22T10:06", "DL1AA", "K1ABD", "20m", "FT8", false},
      {"2026-12-22T11:00", "DL1AA", "JA1XX", "80m", "CW", false},
      {"2026-12-23T00:10", "DL1AA", "K1ABC", "20m", "FT8", false},
      {"2026-12-23T00:11", "W3LPL-#", "K1ABC", "20m", "FT8", true},
      {"2026-12-23T00:12", "W3LPL-#", "EA8/DL1XYZ", "40m", "CW", true},
      {"2026-12-23T00:13", "W3LPL-#", "K1ABC", "40m", "CW", true},
      {"2026-12-23T13:00", "OH2BH", "JA1XX", "20m", "SSB", false},
      {"2026-12-23T13:01", "AA1AA", "JA1XX", "20m", "SSB", false},
      {"2026-12-23T23:40", "EA8ZZ", "DL1XYZ", "out", "-", false},
      {"2026-12-23T23:55", "DL1AA", "KH6ABC", "20m", "CW", false},
      {"2026-12-24T00:05", "DL1AA", "K1ABC", "20m", "FT8", false},
  };
  return kSpots;
}

// In this format west longitudes and offsets behind UTC are positive, hence 91.87 and 5.0 for the
// United States. KH6 has its own entry although K also begins it, since the longest matching
// prefix decides.
const std::string_view kSampleCty =
    "Canary Islands:           33:  36:  AF:   28.32:    15.85:     0.0:  EA8:\n"
    "    EA8;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DL;\n"
    "Finland:                  15:  18:  EU:   63.78:   -27.08:    -2.0:  OH:\n"
    "    OH;\n"
    "Hawaii:                   31:  61:  OC:   21.12:   157.48:    10.0:  KH6:\n"
    "    KH6;\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    JA;\n"
    "United States:            05:  08:  NA:   37.60:    91.87:     5.0:  K:\n"
    "    AA,K,W;\n";

}  // namespace dxtally::testing
