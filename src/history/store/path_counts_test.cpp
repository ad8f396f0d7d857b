#include "history/store/path_counts.h"

#include <gtest/gtest.h>

#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::Count;
using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;
using testing::StoreFixture;

// DL is EU, JA is AS, K NA; anything else unplaced.
std::string_view Place(std::string_view call) {
  if (call.starts_with("DL")) return "EU";
  if (call.starts_with("JA")) return "AS";
  if (call.starts_with("K")) return "NA";
  return {};
}

std::int64_t PathSpots(const Database& db, int from, int to) {
  return Count(db, "SELECT coalesce(sum(spots), 0) FROM path_class_counts WHERE spotter_continent = " +
                       std::to_string(from) + " AND dx_continent = " + std::to_string(to));
}

TEST(PathCounts, EachAddedSpotOnceByItsPathDuplicatesAndAbandonedTransactionsNone) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  EXPECT_EQ(BeginPathCounts(store.db, import.paths, Place), 0);
  testing::SpotBatch batch = MakeBatch(
      "/a", {MakeSpot(kDay0 + 60, 14025.0, "JA1AA", "DL1XYZ"),
             MakeSpot(kDay0 + 61, 14025.0, "JA1AA", "DL1XYZ"),  // a duplicate
             MakeSpot(kDay0 + 3600, 14025.0, "K1ABC", "DL1XYZ"), MakeSpot(kDay0 + 3700, 14025.0, "VP8XX", "K1ABC")});
  testing::Commit(store.db, import, batch);
  // A source that failed midway: what it added is rolled back, its paths too.
  testing::SpotBatch failed = MakeBatch("/b", {MakeSpot(kDay0 + 120, 7025.0, "JA1AA", "DL1XYZ", "40m")});
  AddSpot(store.db, import, failed.batch, failed.spots[0]);
  Abandon(store.db, import);
  testing::SpotBatch next = MakeBatch("/c", {MakeSpot(kDay0 + 180, 7025.0, "K1ABC", "JA1AA", "40m")});
  testing::Commit(store.db, import, next);
  EXPECT_EQ(PathSpots(store.db, 3, 2), 1);  // EU to AS
  EXPECT_EQ(PathSpots(store.db, 3, 4), 1);  // EU to NA
  EXPECT_EQ(PathSpots(store.db, 4, kUnplacedContinent), 1);
  EXPECT_EQ(PathSpots(store.db, 2, 4), 1);  // AS to NA
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM path_class_counts"),
            Count(store.db, "SELECT sum(spots) FROM hour_class_counts"));
  EXPECT_EQ(Count(store.db, "SELECT count(DISTINCT hour) FROM path_class_counts"), 2);
}

TEST(PathCounts, TheFirstImportWithACountryFileCountsTheKeptSpotsOnceAndOneWithoutNotesWhatItLeftOut) {
  StoreFixture store;
  {
    Import without = BeginImport(store.db, 1, kDay0);
    EXPECT_EQ(BeginPathCounts(store.db, without.paths, {}), 0);
    testing::SpotBatch batch = MakeBatch(
        "/a", {MakeSpot(kDay0 + 60, 14025.0, "JA1AA", "DL1XYZ"), MakeSpot(kDay0 + 7200, 14025.0, "K1ABC", "JA1AA")});
    testing::Commit(store.db, without, batch);
  }
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM path_class_counts"), 0);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM path_missed_counts"), 0);
  Import with = BeginImport(store.db, 1, kDay0);
  EXPECT_EQ(BeginPathCounts(store.db, with.paths, Place), 2);
  EXPECT_EQ(PathSpots(store.db, 3, 2), 1);
  EXPECT_EQ(PathSpots(store.db, 2, 4), 1);
  // Not again: the path counts have begun.
  Import again = BeginImport(store.db, 1, kDay0);
  EXPECT_EQ(BeginPathCounts(store.db, again.paths, Place), 0);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM path_class_counts"), 2);
  // An import without the file once they have: its spots are noted by hour.
  Import later = BeginImport(store.db, 1, kDay0);
  BeginPathCounts(store.db, later.paths, {});
  testing::SpotBatch batch = MakeBatch("/b", {MakeSpot(kDay0 + 7300, 14025.0, "K1ABC", "DL1XYZ")});
  testing::Commit(store.db, later, batch);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM path_class_counts"), 2);
  EXPECT_EQ(Count(store.db, "SELECT spots FROM path_missed_counts WHERE hour = " + std::to_string(kDay0 + 7200)), 1);
  // Counted again from the kept spots (after a new plan version), they are
  // all there and nothing is missed any more.
  Execute(store.db, "BEGIN");
  RecountKeptPaths(store.db, with.paths);
  Execute(store.db, "COMMIT");
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM path_class_counts"), 3);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM path_missed_counts"), 0);
}

}  // namespace
}  // namespace dxtally::history::store
