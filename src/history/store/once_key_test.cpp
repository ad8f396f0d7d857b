/*
 * Checks the once-key's spotter at two levels: first the string function alone, then its effect on
 * spots committed through an import. The second test writes each pair of spotters to a fresh
 * store, as one batch or as two batches of the same import. It then compares the import's
 * duplicate total with the kept spots and the hour counts, which must agree.
 */
#include "history/store/once_key.h"

#include <gtest/gtest.h>

#include "history/store/open_store.h"
#include "history/store/schema.h"
#include "history/store/writer.h"
#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;

TEST(OnceKey, TheSpotterWithoutTheSkimmerSuffix) {
  struct Case {
    std::string_view given;
    std::string_view once;
  };
  // Only one final suffix goes, so "K1A-#-#" keeps its first "-#". A bare "-#" is not longer than
  // two characters and stays whole rather than becoming empty.
  const Case cases[] = {{"OK1FCJ-#", "OK1FCJ"},
                        {"OK1FCJ", "OK1FCJ"},
                        {"DL8LAS-2-#", "DL8LAS-2"},
                        {"W3LPL-2", "W3LPL-2"},
                        {"K1A-#-#", "K1A-#"},
                        {"-#", "-#"},
                        {"#", "#"},
                        {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(OnceKeySpotter(c.given), c.once) << c.given;
}

// The same skimmer spot from the RBN's archive and a telnet relay, in either
// order, in one transaction or two: counted once, kept as it came first.
TEST(OnceKey, ASkimmersSpotFromTwoSourcesCountsOnce) {
  struct Case {
    const char* first;
    const char* second;
    bool duplicate;
  };
  // The number before the suffix still tells spotters apart: "DL8LAS-2-#" compares as "DL8LAS-2",
  // but "DL8LAS-#" as "DL8LAS".
  const Case cases[] = {
      {"OK1FCJ", "OK1FCJ-#", true},      {"OK1FCJ-#", "OK1FCJ", true},     {"OK1FCJ-#", "OK1FCJ-#", true},
      {"OK1FCJ", "OK1FCJ-2", false},     {"DL8LAS-2-#", "DL8LAS-2", true}, {"DL8LAS-2-#", "DL8LAS-#", false},
      {"OK1FCJ-#", "OK1FCJ-2-#", false},
  };
  for (const bool oneTransaction : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.first) + " then " + c.second + (oneTransaction ? " together" : " apart"));
      testing::StoreFixture store;
      Import import = BeginImport(store.db, 1, kDay0);
      // More than one statement's rows: the pair meets in a statement of many
      // rows and across statements.
      std::vector<StoredSpot> spots;
      spots.reserve(42);
      // Each filler has its own dx, so none repeats another, and the 40m band keeps them out of
      // the 20m sum below.
      for (int i = 0; i < 40; ++i)
        spots.push_back(MakeSpot(kDay0 + 3600 + std::int64_t{60} * i, 7010.0, "F" + std::to_string(i), "X", "40m"));
      spots.push_back(MakeSpot(kDay0 + 61, 14025.0, "W1AW", c.first));
      if (oneTransaction) {
        // 28 seconds later and 0.04 kHz higher: a repeat must be found although neither time nor
        // frequency is equal.
        spots.push_back(MakeSpot(kDay0 + 89, 14025.04, "W1AW", c.second));
        testing::SpotBatch batch = MakeBatch("rbn.csv", std::move(spots));
        Commit(store.db, import, batch);
      } else {
        testing::SpotBatch batch = MakeBatch("rbn.csv", std::move(spots));
        Commit(store.db, import, batch);
        testing::SpotBatch relay = MakeBatch("telnet.log", {MakeSpot(kDay0 + 89, 14025.04, "W1AW", c.second)});
        Commit(store.db, import, relay);
      }
      EXPECT_EQ(import.totals.duplicates, c.duplicate ? 1 : 0);
      EXPECT_EQ(testing::Count(store.db, "SELECT count(*) FROM spot WHERE dx = 'W1AW'"), c.duplicate ? 1 : 2);
      EXPECT_EQ(testing::Count(store.db, "SELECT sum(spots) FROM hour_counts WHERE band = '20m'"), c.duplicate ? 1 : 2);
      // The first spelling must survive; a count of spots alone would not show which form was
      // kept.
      EXPECT_EQ(testing::Count(store.db, "SELECT count(*) FROM spot WHERE dx = 'W1AW' AND spotter = '" +
                                             std::string(c.first) + "'"),
                1);
    }
  }
}

}  // namespace
}  // namespace dxtally::history::store
