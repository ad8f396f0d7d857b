/*
 * Runs the store checks against real SQLite files in temporary directories, partly through
 * OpenStore and an import, partly by calling them directly. MakeStore builds and closes a store, a
 * test then empties, cuts or half makes it, and Message turns the failure thrown on use into one
 * string to compare. The damage test also compares the file's bytes before and after, since a
 * refusal must not alter it.
 */
#include "history/store/store_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "history/store/open_store.h"
#include "history/store/packed_counts.h"
#include "history/store/schema.h"
#include "history/store/writer.h"
#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;
using testing::TempDir;

// A store of `spots` spots, one a minute, closed again.
void MakeStore(const std::string& path, int spots) {
  // The connection closes when this function returns, so callers can measure and cut the file with
  // no connection of ours open.
  const Database db = OpenStore(path, Access::kWrite);
  Import import = BeginImport(db, 1, kDay0);
  std::vector<StoredSpot> batch;
  batch.reserve(static_cast<std::size_t>(spots));
  for (int i = 0; i < spots; ++i) {
    // Calls and frequencies repeat, but each spot has its own minute, so none is dropped as a
    // duplicate of another.
    batch.push_back(MakeSpot(kDay0 + std::int64_t{60} * i, 14000.0 + i % 50, "DX" + std::to_string(i % 300),
                             "SP" + std::to_string(i % 40)));
  }
  testing::SpotBatch whole = MakeBatch("spots.txt", std::move(batch));
  Commit(db, import, whole);
  FinishImport(db, import, kDay0);
}

// Gives "path: reason" for a base::Failure and an empty string when nothing is thrown; another
// exception passes through and fails the test.
std::string Message(const std::function<void()>& open) {
  try {
    open();
  } catch (const base::Failure& error) {
    return error.path + ": " + error.reason;
  }
  return "";
}

// A view before the first import has made the store, or while it makes it,
// says so rather than naming a table it did not find.
TEST(StoreChecks, AStoreNotMadeYetHoldsNoSpotsYet) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  // Declared outside the cases so that the third one's connection, and with it the open
  // transaction, lives on while OpenStore reads.
  std::optional<Database> making;
  const Case cases[] = {
      {"an empty file", [&] { dir.Write("history.sqlite", ""); }},
      {"a SQLite file without tables",
       [&] {
         sqlite3* handle = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(handle, "PRAGMA journal_mode = WAL; VACUUM", nullptr, nullptr, nullptr), SQLITE_OK);
         sqlite3_close(handle);
       }},
      {"the first import making it",
       [&] {
         // The schema in a transaction that has not committed, as OpenStore
         // makes it.
         sqlite3* handle = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
         // The Database now owns the handle, so this case does not close it as the one before
         // does.
         making.emplace(Database{std::unique_ptr<sqlite3, ConnectionClose>(handle), path});
         AddPackedCountFunctions(*making);
         // There is no COMMIT: in WAL mode a reader sees the last committed state, which has no
         // tables yet.
         std::string sql = "PRAGMA journal_mode = WAL; BEGIN IMMEDIATE; ";
         for (const auto step : Migrations()) sql += std::string(step);
         ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    c.make();
    EXPECT_EQ(Message([&] { (void)OpenStore(path, Access::kRead); }),
              path + ": the store holds no spots yet (dxtally import adds them)");
  }
  // Closing the connection rolls its transaction back and frees the write lock, which the opening
  // for writing below needs.
  making.reset();
  // Once made, the first import goes on as ever.
  const Database db = OpenStore(path, Access::kWrite);
  EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
}

// A store cut short is found damaged before an import writes a byte to it.
TEST(StoreChecks, ADamagedStoreIsRefusedBeforeAnImportWrites) {
  struct Case {
    const char* name;
    std::uintmax_t cut;  // bytes taken off its end; 0: half of it
    int spots;
  };
  const Case cases[] = {{"1000 bytes", 1000, 3000},
                        {"one page", 4096, 3000},
                        {"half", 0, 3000},
                        {"1000 bytes of a store without spots", 1000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.Path("history.sqlite");
    MakeStore(path, c.spots);
    const std::uintmax_t size = std::filesystem::file_size(path);
    // More than four pages, so that the largest cut still leaves whole pages to open.
    ASSERT_GT(size, 4 * 4096u);
    // Half is rounded down to a whole page: 11 pages are 45056 bytes, half is 22528, and 5 pages
    // or 20480 bytes stay. Such a cut leaves no part page, so only the page count can give it
    // away, while 1000 bytes off does leave one.
    std::filesystem::resize_file(path, c.cut == 0 ? size / 2 / 4096 * 4096 : size - c.cut);
    const std::string before = dir.Read("history.sqlite");
    // The failure may come from the opening or from any import step; what matters is its text and
    // that the file stays unchanged.
    const std::string message = Message([&] {
      const Database db = OpenStore(path, Access::kWrite);
      Import import = BeginImport(db, 1, kDay0);
      testing::SpotBatch more =
          MakeBatch("more.txt", {MakeSpot(kDay0 + std::int64_t{86400} * 3, 7010.0, "K1A", "W1B")});
      Commit(db, import, more);
    });
    EXPECT_TRUE(message.starts_with(path + ": damaged (")) << message;
    EXPECT_TRUE(message.ends_with("); it was left as it is")) << message;
    // The message must be one line and without SQLite's "***" heading, which QuickCheckFinding
    // strips.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(message.find("***"), std::string::npos) << message;
    EXPECT_EQ(dir.Read("history.sqlite"), before);
  }
}

TEST(StoreChecks, ASoundStoreFitsItsPages) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  MakeStore(path, 500);
  const Database look = OpenStore(path, Access::kRead);
  const auto size = std::filesystem::file_size(path);
  const std::string pages = std::to_string(size / 4096) + " pages";
  // The size is passed in, so the wrong sizes below need no change to the file and one sound store
  // serves every case.
  EXPECT_FALSE(MisfitOf(look, size));
  struct Case {
    std::uintmax_t size;
    std::string reason;
    bool partPage;
  };
  // Taking 1000 bytes off leaves 3096 of the last page, and adding 1 leaves a single byte: both
  // are part pages. A whole page more or less divides evenly and is caught by the page count
  // instead.
  const Case cases[] = {
      {size - 1000, std::to_string(size - 1000) + " bytes, not a whole number of 4096-byte pages", true},
      {size + 1, std::to_string(size + 1) + " bytes, not a whole number of 4096-byte pages", true},
      {size + 4096, std::to_string(size + 4096) + " bytes for " + pages, false},
      {size - 4096, std::to_string(size - 4096) + " bytes for " + pages, false},
  };
  for (const Case& c : cases) {
    const auto misfit = MisfitOf(look, c.size);
    ASSERT_TRUE(misfit) << c.size;
    EXPECT_EQ(misfit->reason, c.reason);
    EXPECT_EQ(misfit->partPage, c.partPage) << c.reason;
  }
  EXPECT_EQ(QuickCheckFinding(look), std::nullopt);
}

}  // namespace
}  // namespace dxtally::history::store
