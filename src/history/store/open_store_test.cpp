/*
 * Exercises OpenStore end to end on real files in a temporary directory: a path with nothing
 * there, foreign or newer files, and stores of the first two schemas. Old stores are built with a
 * plain SQLite connection from the migration texts plus hand-written rows, so OpenStore meets them
 * as it would meet a file from disk. The checks then read the result back with SQL, and the two
 * migration tests go on to import or roll up, to show that a migrated store still works. Failures
 * are judged by the path and reason that base::Failure carries.
 */
#include "history/store/open_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "history/day_count_rows.h"
#include "history/store/rollup.h"
#include "history/store/schema.h"
#include "history/store/writer.h"
#include "history/store_fixture.h"
#include "history/temp_dir.h"

namespace dxtally::history::store {
namespace {

using testing::TempDir;

TEST(OpenStore, MakesANewStoreOfTheCurrentSchemaAndOpensItAgain) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  {
    // The inner scope closes this connection first, so the second open starts from the file alone.
    const Database db = OpenStore(path, Access::kWrite);
    EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
    EXPECT_EQ(QueryInteger(db, "PRAGMA application_id"), kApplicationId);
    // A row of its own shows that opening again keeps the data: a store made afresh would have an
    // empty plan table.
    Execute(db, "INSERT INTO plan VALUES ('2026', 1)");
  }
  const Database again = OpenStore(path, Access::kWrite);
  EXPECT_EQ(QueryInteger(again, "SELECT count(*) FROM plan"), 1);
  const Database reader = OpenStore(path, Access::kRead);
  // WAL mode is recorded in the database file, so even a read-only connection reports it.
  const Statement mode = Prepare(reader, "PRAGMA journal_mode");
  ASSERT_TRUE(Step(reader, mode.get()));
  EXPECT_EQ(ColumnText(mode.get(), 0), "wal");
}

// The service imports with umask 0007 so that its group may read the store:
// the store, and so the -wal and -shm files SQLite gives its mode, must then
// be writable by the group, or a member's reader would lock the import out.
TEST(OpenStore, ANewStoreTakesTheUmasksModeForItsGroupToo) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  // The umask belongs to the whole process, so it is put back as soon as the store is made, before
  // a check can fail or another test makes files.
  const mode_t before = umask(0007);
  { const Database db = OpenStore(path, Access::kWrite); }
  umask(before);
  namespace fs = std::filesystem;
  // Expected is 0660. SQLite's usual 0644 for a new file would leave the group without write
  // permission, whatever the umask allows.
  const fs::perms perms = fs::status(path).permissions() & fs::perms::all;
  EXPECT_EQ(perms, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
}

TEST(OpenStore, ReadingWhereNoStoreIsFailsAndMakesNone) {
  const TempDir dir;
  EXPECT_THROW(OpenStore(dir.Path("none.sqlite"), Access::kRead), base::Failure);
  // Opening must not leave an empty file behind, which a later open would find in place of
  // nothing.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.sqlite")));
}

TEST(OpenStore, SaysWhyANewStoreCannotBeMade) {
  const TempDir dir;
  // A regular file used as a directory gives the second case its reason; the first case names a
  // directory that does not exist.
  std::ofstream(dir.Path("file")) << "x";
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir.Path("none/history.sqlite"), "no such directory"},
      {dir.Path("file/history.sqlite"), "Not a directory"},
  };
  for (const auto& c : cases) {
    try {
      OpenStore(c.path, Access::kWrite);
      ADD_FAILURE() << c.path;
    } catch (const base::Failure& failure) {
      // Path and reason are compared whole, so the failure must name the store's path as the
      // caller gave it, not the parent directory that is at fault.
      EXPECT_EQ(failure.path, c.path);
      EXPECT_EQ(failure.reason, c.reason);
    }
  }
}

// Writes a SQLite file with `sql` through a plain connection.
void MakeSqliteFile(const std::string& path, const std::string& sql) {
  // ASSERT_EQ returns from this helper only. After a failure here the calling test runs on, so its
  // later checks may fail as a consequence.
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(handle);
}

TEST(OpenStore, RefusesForeignAndNewerFilesAndLeavesTheirBytesAlone) {
  struct Case {
    const char* name;
    std::string sql;  // empty: a file that is not SQLite at all
    const char* reason;
  };
  // An application id that was never set reads as 0, and one set to 7 is just as foreign, even
  // beside a plausible user_version of 1. The last case has the right id and a version one above
  // the current, so only the version can be the ground for refusing it.
  const Case cases[] = {
      {"text", "", "not a dxtally store"},
      {"other application", "CREATE TABLE t(x); INSERT INTO t VALUES (1);", "not a dxtally store"},
      {"other id", "PRAGMA application_id = 7; PRAGMA user_version = 1;", "not a dxtally store"},
      {"newer",
       "PRAGMA application_id = " + std::to_string(kApplicationId) +
           "; PRAGMA user_version = " + std::to_string(SchemaVersion() + 1) + "; CREATE TABLE later(x);",
       "newer dxtally"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.Path("history.sqlite");
    if (c.sql.empty()) {
      dir.Write("history.sqlite", std::string(4096, 'x'));
    } else {
      MakeSqliteFile(path, c.sql);
    }
    // Taken before the first open and compared after both kinds of access, so a write by either
    // one shows.
    const std::string before = dir.Read("history.sqlite");
    for (const Access access : {Access::kWrite, Access::kRead}) {
      try {
        OpenStore(path, access);
        ADD_FAILURE() << "opened";
      } catch (const base::Failure& error) {
        EXPECT_EQ(error.path, path);
        // Only a part of the reason is looked for, as the cases give a fragment and not the whole
        // message.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
      }
    }
    EXPECT_EQ(dir.Read("history.sqlite"), before);
    // Comparing the main file is not enough: in WAL mode a write goes to the -wal file first.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  }
}

TEST(OpenStore, BringsAStoreOfTheFirstSchemaForwardWithEverySpotAndCount) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  const std::string day = std::to_string(testing::kDay0);
  // Only the first migration is run, and user_version says 1, so OpenStore has to apply all the
  // later ones. The inserts fill the tables in their first shape, where the count rows spell out
  // band, mode and call as text.
  MakeSqliteFile(path, std::string(Migrations()[0]) +
                           "PRAGMA user_version = 1; PRAGMA application_id = " + std::to_string(kApplicationId) +
                           ";"
                           "INSERT INTO source VALUES (1, '/spots/349.dat', 0, x'31', 100, 100, 2, x'', 1);"
                           "INSERT INTO spot VALUES (1, " +
                           day +
                           " + 60, 14025.0, 'K1ABC', 'DL1XYZ', x'4355', '', 0, 1, 1, "
                           "0, '20m', 'CW', '20m', 'CW', 1);"
                           "INSERT INTO spot VALUES (2, " +
                           day +
                           " + 60, 14074.0, 'K1ABC', 'W3LPL-#', x'', 'FT8', 0, 1, 2, "
                           "1, '20m', 'FT8', '20m', 'DIGI', 1);"
                           "INSERT INTO hour_counts VALUES (" +
                           day + ", '20m', 'CW', '20m', 'CW', 0, 1, 1), (" + day +
                           ", '20m', 'FT8', '20m', 'DIGI', 1, 1, 1), (" + day +
                           " - 86400, '40m', 'CW', '40m', 'CW', 0, 1, 7);"
                           "INSERT INTO day_spotter_counts VALUES (" +
                           day + ", 'DL1XYZ', '20m', 'CW', '20m', 'CW', 0, 1, 1), (" + day +
                           ", 'W3LPL-#', '20m', 'FT8', '20m', 'DIGI', 1, 1, 1);"
                           "INSERT INTO day_dx_counts VALUES (" +
                           day + ", 'K1ABC', '20m', 'CW', '20m', 'CW', 0, 1, 1), (" + day +
                           ", 'K1ABC', '20m', 'FT8', '20m', 'DIGI', 1, 1, 1), (" + day +
                           " - 86400, 'OLD', '40m', 'CW', '40m', 'CW', 0, 1, 7);");
  const Database db = OpenStore(path, Access::kWrite);
  EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
  // Call, comment bytes and band must all have survived in the same row for the count to be 1.
  EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM spot WHERE dx = 'K1ABC' AND comment = x'4355' AND band = '20m'"), 1);
  EXPECT_EQ(QueryInteger(db, "SELECT skimmer FROM spot WHERE mode = 'FT8' AND legacy_mode = 'DIGI'"), 1);
  // One CW and one FT8 spot on 20m, and the older day's 7 on 40m: 1 + 1 + 7 = 9.
  EXPECT_EQ(QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), 9);
  // No row of the spot table stands behind these 7, so the migration has to carry the counts over;
  // counting the kept spots again would lose them.
  EXPECT_EQ(QueryInteger(db, "SELECT spots FROM hour_counts WHERE band = '40m'"), 7);
  testing::ShowDayCountRows(db);
  EXPECT_EQ(QueryInteger(db, "SELECT spots FROM day_spotter_counts WHERE spotter = 'W3LPL-#' AND skimmer = 1"), 1);
  EXPECT_EQ(QueryInteger(db, "SELECT sum(spots) FROM day_dx_counts WHERE dx = 'OLD'"), 7);
  // The count rows hold three distinct combinations: 20m CW, 20m FT8 from a skimmer, and 40m CW.
  // Each becomes one class, however many tables mention it.
  EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM class"), 3);
  // The migrated store goes on as any other: the same spot again is a
  // duplicate, a new one counts.
  Import import = BeginImport(db, 1, testing::kDay0);
  // The first spot comes ten seconds after the migrated one from DL1XYZ and must still be
  // recognised as the same. The second differs in call and band, so it is new.
  testing::SpotBatch batch =
      testing::MakeBatch("/telnet.log", {testing::MakeSpot(testing::kDay0 + 70, 14025.0, "K1ABC", "DL1XYZ"),
                                         testing::MakeSpot(testing::kDay0 + 70, 7025.0, "K2ABC", "DL1XYZ", "40m")});
  Commit(db, import, batch);
  EXPECT_EQ(import.totals.duplicates, 1);
  testing::ShowDayCountRows(db);
  // One spot carried over by the migration and the new one on 40m; the duplicate adds nothing.
  EXPECT_EQ(QueryInteger(db, "SELECT sum(spots) FROM day_spotter_counts WHERE spotter = 'DL1XYZ'"), 2);
  // The 7 migrated spots and the new one.
  EXPECT_EQ(QueryInteger(db, "SELECT sum(spots) FROM hour_counts WHERE band = '40m'"), 8);
}

// A store of the second schema with counts of two months: it opens as the
// current one with no month rolled up, the next roll-up sums the month that
// is over, and a view of the store then reads the same sums either way.
TEST(OpenStore, BringsAStoreOfTheSecondSchemaForwardToCountsByMonth) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  const std::string nov = "1761955200";  // 2025-11-01T00:00Z
  const std::string dec = "1764547200";  // 2025-12-01T00:00Z
  // The day rows hold day, call id, class id and spots. K1ABC is call 1 and appears on the DX
  // side, DL1XYZ is call 2 and appears as spotter. Both sides get 3 and 4 on two days of November
  // and 5 on one day of December.
  MakeSqliteFile(path, std::string(Migrations()[0]) + std::string(Migrations()[1]) +
                           "PRAGMA user_version = 2; PRAGMA application_id = " + std::to_string(kApplicationId) +
                           ";"
                           "INSERT INTO class VALUES (1, '20m', 'CW', '20m', 'CW', 0, 1);"
                           "INSERT INTO call VALUES (1, 'K1ABC'), (2, 'DL1XYZ');"
                           "INSERT INTO day_spotter_class_counts VALUES (" +
                           nov + ", 2, 1, 3), (" + nov + " + 86400, 2, 1, 4), (" + dec +
                           ", 2, 1, 5);"
                           "INSERT INTO day_dx_class_counts VALUES (" +
                           nov + ", 1, 1, 3), (" + nov + " + 86400, 1, 1, 4), (" + dec + ", 1, 1, 5);");
  const Database db = OpenStore(path, Access::kWrite);
  EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
  // The migration adds the month tables but leaves them empty; summing is left to RollUpMonths.
  EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM rolled_month"), 0);
  EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM month_dx_counts"), 0);
  testing::ShowDayCountRows(db);
  // All three days are still counted before any roll-up: 3 + 4 + 5 = 12.
  EXPECT_EQ(QueryInteger(db, "SELECT sum(spots) FROM day_dx_counts WHERE dx = 'K1ABC'"), 12);
  // One month is rolled up, November; its key is the first second of the month.
  EXPECT_EQ(RollUpMonths(db), 1);
  EXPECT_EQ(QueryInteger(db, "SELECT month FROM rolled_month"), std::stoll(nov));
  // The two month tables differ only in their name and call column, so one query text, built from
  // the side's name, serves for both.
  for (const std::string side : {"spotter", "dx"}) {
    std::string sql = "SELECT month, ";
    sql += side;
    sql += ", counts FROM month_";
    sql += side;
    sql += "_counts";
    const Statement read = Prepare(db, sql);
    ASSERT_TRUE(Step(db, read.get())) << side;
    EXPECT_EQ(sqlite3_column_int64(read.get(), 0), std::stoll(nov)) << side;
    EXPECT_EQ(sqlite3_column_int64(read.get(), 1), side == "dx" ? 1 : 2) << side;
    // November's two days fold into a single pair for class 1: 3 + 4 = 7.
    EXPECT_EQ(ColumnBlob(read.get(), 2), PackCounts({{1, 7}})) << side;
    EXPECT_FALSE(Step(db, read.get())) << side;  // December is not over
  }
}

}  // namespace
}  // namespace dxtally::history::store
