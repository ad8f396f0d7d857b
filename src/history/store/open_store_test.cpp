#include "history/store/open_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "history/store/schema.h"
#include "history/temp_dir.h"

namespace dxtally::history::store {
namespace {

using testing::TempDir;

TEST(OpenStore, MakesANewStoreOfTheCurrentSchemaAndOpensItAgain) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  {
    const Database db = OpenStore(path, Access::kWrite);
    EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
    EXPECT_EQ(QueryInteger(db, "PRAGMA application_id"), kApplicationId);
    Execute(db, "INSERT INTO plan VALUES ('2026', 1)");
  }
  const Database again = OpenStore(path, Access::kWrite);
  EXPECT_EQ(QueryInteger(again, "SELECT count(*) FROM plan"), 1);
  const Database reader = OpenStore(path, Access::kRead);
  const Statement mode = Prepare(reader, "PRAGMA journal_mode");
  ASSERT_TRUE(Step(reader, mode.get()));
  EXPECT_EQ(ColumnText(mode.get(), 0), "wal");
}

TEST(OpenStore, ReadingWhereNoStoreIsFailsAndMakesNone) {
  const TempDir dir;
  EXPECT_THROW(OpenStore(dir.Path("none.sqlite"), Access::kRead), StoreError);
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.sqlite")));
}

// Writes a SQLite file with `sql` through a plain connection.
void MakeSqliteFile(const std::string& path, const std::string& sql) {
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
    const std::string before = dir.Read("history.sqlite");
    for (const Access access : {Access::kWrite, Access::kRead}) {
      try {
        OpenStore(path, access);
        ADD_FAILURE() << "opened";
      } catch (const StoreError& error) {
        EXPECT_EQ(error.path, path);
        EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      }
    }
    EXPECT_EQ(dir.Read("history.sqlite"), before);
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  }
}

}  // namespace
}  // namespace dxtally::history::store
