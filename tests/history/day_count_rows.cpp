/*
 * Turns the packed day counts into plain temporary rows that a test can filter in SQL. One lambda
 * runs for spotter and again for dx: it reads each packed row, writes a row per class into a
 * scratch table of ids, then joins that table with call and class to put names in place of the
 * ids.
 */
#include "history/day_count_rows.h"

#include <string>

#include "history/store/packed_counts.h"

namespace dxtally::testing {

using history::store::Bind;
using history::store::Execute;
using history::store::Prepare;
using history::store::Step;

void ShowDayCountRows(const history::store::Database& db) {
  // A reading connection writes nothing, its own temporary tables aside.
  const std::int64_t queryOnly = history::store::QueryInteger(db, "PRAGMA query_only");
  // SQLite's query_only refuses CREATE, INSERT and DROP on temporary tables too, so it is off
  // until both tables are made.
  Execute(db, "PRAGMA query_only = 0");
  const auto show = [&](const std::string& side) {
    Execute(db,
            "DROP TABLE IF EXISTS temp.day_count_row; CREATE TEMP TABLE day_count_row (day INTEGER, call INTEGER,"
            " class INTEGER, spots INTEGER)");
    {
      const auto read = Prepare(db, "SELECT day, " + side + ", counts FROM daily_" + side + "_counts");
      const auto insert = Prepare(db, "INSERT INTO temp.day_count_row VALUES (?1, ?2, ?3, ?4)");
      while (Step(db, read.get())) {
        const std::int64_t day = sqlite3_column_int64(read.get(), 0);
        const std::int64_t call = sqlite3_column_int64(read.get(), 1);
        // A value packing class 3 with 2 spots and class 7 with 5 becomes two rows of the same day
        // and call, (3, 2) and (7, 5).
        history::store::ForEachPackedCount(history::store::ColumnBlob(read.get(), 2),
                                           [&](std::int64_t cls, std::int64_t spots) {
                                             Bind(db, insert.get(), 1, day);
                                             Bind(db, insert.get(), 2, call);
                                             Bind(db, insert.get(), 3, cls);
                                             Bind(db, insert.get(), 4, spots);
                                             Step(db, insert.get());
                                           });
      }
    }
    // These are inner joins, so a count whose class or call id has no row in those tables does not
    // appear in the result.
    Execute(db, "DROP TABLE IF EXISTS temp.day_" + side + "_counts; CREATE TEMP TABLE day_" + side +
                    "_counts AS SELECT day, call.call AS " + side +
                    ", band, mode, legacy_band, legacy_mode, skimmer, plan_version, spots FROM temp.day_count_row"
                    " JOIN class ON class.id = day_count_row.class JOIN call ON call.id = day_count_row.call;"
                    " DROP TABLE temp.day_count_row");
  };
  show("spotter");
  show("dx");
  // Puts back the value read at the start, so a connection that was not query-only does not become
  // so.
  Execute(db, "PRAGMA query_only = " + std::to_string(queryOnly));
}

}  // namespace dxtally::testing
