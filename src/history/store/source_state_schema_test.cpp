// The source rows of a store made before tails and identities were noted:
// the schema step keeps what they noted, and their next read checks their
// first bytes as before.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "history/store/open_store.h"
#include "history/store/schema.h"
#include "history/store/source_state.h"
#include "history/store/writer.h"
#include "history/temp_dir.h"

namespace dxtally::history::store {
namespace {

TEST(SourceStateSchema, AStoreOfTheThirdSchemaKeepsItsSourcesAsNoted) {
  const testing::TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  std::string sql;
  // Only the first three steps run, so the row below goes into the table as version 3 leaves it.
  // The later steps are left to OpenStore.
  for (std::size_t step = 0; step < 3; ++step) sql += std::string(Migrations()[step]);
  sql += "PRAGMA user_version = 3; PRAGMA application_id = " + std::to_string(kApplicationId) +
         "; INSERT INTO source (path, format, fingerprint, size, position, line, state, imported) "
         "VALUES ('/x/349.dat', 0, x'3134303235', 500, 480, 12, '', 1);";
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(handle);

  // Opening for writing brings the store from version 3 to the current one, so what follows looks
  // at a migrated row.
  const Database db = OpenStore(path, Access::kWrite);
  EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
  const std::optional<SourceRecord> noted = FindSource(db, "/x/349.dat");
  ASSERT_TRUE(noted.has_value());
  EXPECT_EQ(noted->position, 480u);
  EXPECT_EQ(noted->line, 12u);
  EXPECT_EQ(noted->fingerprint, "14025");
  EXPECT_TRUE(noted->tail.empty());
  // Version 3 noted no identity, and the migrated row reads back as the all-default one.
  EXPECT_EQ(noted->identity, FileIdentity{});
  const struct {
    // The noted size is 500 and the fingerprint five bytes long: size alone parts grown from
    // unchanged, while "7025.0" fails the prefix test.
    const char* firstBytes;
    std::uint64_t size;
    Start start;
  } cases[] = {
      {"14025.0^K1ABC", 900, Start::kGrown},
      {"14025.0^K1ABC", 500, Start::kUnchanged},
      {"7025.0^K1ABC", 900, Start::kRewritten},
  };
  for (const auto& c : cases) {
    // Identity {8, 9} differs from the noted one, yet no plan changes: without a tail, PlanRead
    // never looks at it.
    const ReadPlan plan = PlanRead(noted, SourceFormat::kDxSpider, {c.firstBytes, c.size, false, {8, 9}});
    EXPECT_EQ(plan.start, c.start) << c.firstBytes << " " << c.size;
    EXPECT_FALSE(plan.before.has_value());
  }
}

}  // namespace
}  // namespace dxtally::history::store
