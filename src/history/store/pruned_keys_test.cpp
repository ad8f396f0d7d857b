#include "history/store/pruned_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "history/store/writer.h"
#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();

TEST(PrunedKeys, PackedKeysComeBackAsTheyWent) {
  struct Case {
    const char* name;
    std::vector<OnceKey> keys;
  };
  const std::vector<Case> cases = {
      {"none", {}},
      {"one", {{7, 12, 140250}}},
      {"a spotter's calls and frequencies",
       {{7, 12, 140250}, {7, 12, 140251}, {7, 13, 70100}, {7, 900000, 70100}, {8, 1, 1}}},
      {"the first spotter 0", {{0, 0, 0}, {0, 0, 5}, {0, 3, 2}, {2, 0, 0}}},
      {"negative and extreme numbers",
       {{kLeast, kMost, -1}, {-1, kLeast, kLeast}, {-1, kLeast, kMost}, {0, -5, -10}, {kMost, kMost, kMost}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnpackKeys(PackKeys(c.keys)), c.keys);
  }
}

// A minute as a busy cluster gives it: a couple of hundred spots of calls
// numbered up to some 170,000, on frequencies up to 146 MHz.
TEST(PrunedKeys, AMinutesKeysTakeAFewBytesEach) {
  std::vector<OnceKey> keys;
  for (std::int64_t i = 0; i < 200; ++i)
    keys.push_back({100 + i * 97, (i * 7919) % 173000, 18000 + (i * 6007) % 1440000});
  const std::string packed = PackKeys(keys);
  EXPECT_LE(packed.size(), 7 * keys.size());
  // A cut short packing gives the keys before the cut, never a wrong one.
  const std::vector<OnceKey> cut = UnpackKeys(std::string_view(packed).substr(0, packed.size() - 1));
  ASSERT_EQ(cut.size(), keys.size() - 1);
  EXPECT_TRUE(std::equal(cut.begin(), cut.end(), keys.begin()));
}

std::int64_t MinuteOf(std::int64_t time) { return time / 60; }

// The keys of kept spots about to be deleted are held by minute, a minute
// kept twice holds both times' keys, and forgetting drops whole minutes.
TEST(PrunedKeys, KeptFromTheKeptSpotsMergedByMinuteAndForgotten) {
  testing::StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  const auto keyOf = [&store](const StoredSpot& spot) {
    return OnceKey{QueryInteger(store.db, "SELECT id FROM call WHERE call = '" + spot.spotter + "'"),
                   QueryInteger(store.db, "SELECT id FROM call WHERE call = '" + spot.dx + "'"),
                   std::llround(spot.frequency * 10)};
  };
  const std::vector<StoredSpot> first = {MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ"),
                                         MakeSpot(kDay0 + 70, 14025.1, "K1A", "DL1XYZ"),
                                         MakeSpot(kDay0 + 180, 7010.0, "K2A", "DL1XYZ")};
  testing::SpotBatch batch = MakeBatch("/a", first);
  testing::Commit(store.db, import, batch);
  MakePrunedKeys(store.db);
  Execute(store.db, "BEGIN");
  KeepPrunedKeys(store.db, import.pruned, MinuteOf(kDay0), MinuteOf(kDay0 + 120));
  Execute(store.db, "DELETE FROM kept_spot WHERE minute < " + std::to_string(MinuteOf(kDay0 + 120)));
  Execute(store.db, "COMMIT");
  EXPECT_EQ(SizeOfPrunedKeys(store.db).keys, 2);  // the spot of minute 3 is still kept
  EXPECT_TRUE(HoldsPrunedKey(store.db, import.pruned, MinuteOf(kDay0 + 60), keyOf(first[0])));
  EXPECT_TRUE(HoldsPrunedKey(store.db, import.pruned, MinuteOf(kDay0 + 60), keyOf(first[1])));
  EXPECT_FALSE(HoldsPrunedKey(store.db, import.pruned, MinuteOf(kDay0 + 180), keyOf(first[2])));

  // A later source's spot of the pruned minute, kept and pruned in its turn.
  const StoredSpot later = MakeSpot(kDay0 + 65, 14025.0, "K3A", "DL1XYZ");
  testing::SpotBatch second = MakeBatch("/b", {later});
  testing::Commit(store.db, import, second);
  Execute(store.db, "BEGIN");
  KeepPrunedKeys(store.db, import.pruned, MinuteOf(kDay0), MinuteOf(kDay0 + 120));
  Execute(store.db, "COMMIT");
  EXPECT_EQ(SizeOfPrunedKeys(store.db).keys, 3);
  for (const StoredSpot& spot : {first[0], first[1], later})
    EXPECT_TRUE(HoldsPrunedKey(store.db, import.pruned, MinuteOf(kDay0 + 60), keyOf(spot))) << spot.dx;
  EXPECT_FALSE(HoldsPrunedKey(store.db, import.pruned, MinuteOf(kDay0 + 120), keyOf(first[0])));

  ForgetPrunedKeys(store.db, import.pruned, MinuteOf(kDay0 + 120));
  EXPECT_EQ(SizeOfPrunedKeys(store.db).keys, 0);
  EXPECT_FALSE(HoldsPrunedKey(store.db, import.pruned, MinuteOf(kDay0 + 60), keyOf(first[0])));
}

// The keys go with the transaction they were kept in.
TEST(PrunedKeys, ARolledBackTransactionTakesItsKeysWithIt) {
  testing::StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  testing::SpotBatch batch = MakeBatch("/a", {MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ")});
  testing::Commit(store.db, import, batch);
  MakePrunedKeys(store.db);
  Execute(store.db, "BEGIN");
  KeepPrunedKeys(store.db, import.pruned, MinuteOf(kDay0), MinuteOf(kDay0 + 120));
  EXPECT_EQ(SizeOfPrunedKeys(store.db).keys, 1);
  Execute(store.db, "ROLLBACK");
  EXPECT_EQ(SizeOfPrunedKeys(store.db).keys, 0);
}

}  // namespace
}  // namespace dxtally::history::store
