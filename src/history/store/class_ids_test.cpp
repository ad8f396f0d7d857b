#include "history/store/class_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "history/plan/plan.h"
#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::StoreFixture;

struct IndexCase {
  std::int16_t band;
  Mode mode;
  std::int16_t legacyBand;
  Mode legacyMode;
  bool skimmer;
  std::string names;  // band, mode, legacy band, legacy mode, skimmer as the class table keeps them
};

// Neighbours in every index, so that two classes sharing a slot would show.
TEST(ClassIdByIndex, GivesEachClassItsOwnRowNamedByThePlans) {
  const plan::Plan& current = plan::DefaultPlan();
  const plan::Plan& legacy = plan::LegacyPlan();
  const auto last = static_cast<std::int16_t>(current.bands.size() - 1);
  const auto lastLegacy = static_cast<std::int16_t>(legacy.bands.size() - 1);
  const std::vector<IndexCase> cases = {
      {7, Mode::kCw, 7, Mode::kCw, false, "20m CW 20m CW 0"},
      {7, Mode::kCw, 7, Mode::kCw, true, "20m CW 20m CW 1"},
      {7, Mode::kCw, 7, Mode::kSsb, false, "20m CW 20m SSB 0"},
      {7, Mode::kCw, 8, Mode::kCw, false, "20m CW 30m CW 0"},
      {7, Mode::kSsb, 7, Mode::kCw, false, "20m SSB 20m CW 0"},
      {8, Mode::kCw, 7, Mode::kCw, false, "17m CW 20m CW 0"},
      {kOutOfPlan, Mode::kNone, kOutOfPlan, Mode::kNone, false, "out - out - 0"},
      {last, Mode::kNone, lastLegacy, Mode::kUnknown, true,
       current.bands.back().name + " - " + legacy.bands.back().name + " UNKNOWN 1"},
  };
  StoreFixture store;
  IdCache cache;
  std::set<std::int64_t> ids;
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.names);
    const plan::PlanIndex now{&current, c.band, c.mode};
    const plan::PlanIndex old{&legacy, c.legacyBand, c.legacyMode};
    const std::int64_t id = ClassId(store.db, cache, now, old, c.skimmer, 3);
    EXPECT_TRUE(ids.insert(id).second);
    EXPECT_EQ(ClassId(store.db, cache, now, old, c.skimmer, 3), id);
    const Statement read = Prepare(store.db,
                                   "SELECT band || ' ' || mode || ' ' || legacy_band || ' ' || legacy_mode || ' ' || "
                                   "skimmer || ' ' || plan_version FROM class WHERE id = ?1");
    Bind(store.db, read.get(), 1, id);
    ASSERT_TRUE(Step(store.db, read.get()));
    EXPECT_EQ(ColumnText(read.get(), 0), c.names + " 3");
    sqlite3_reset(read.get());
  }
  // Another plan version's class of the same indices is another row; after
  // a rollback forgot the ids, the same indices find their row again.
  const plan::PlanIndex now{&current, 7, Mode::kCw};
  const plan::PlanIndex old{&legacy, 7, Mode::kCw};
  const std::int64_t first = ClassId(store.db, cache, now, old, false, 3);
  EXPECT_NE(ClassId(store.db, cache, now, old, false, 4), first);
  Forget(cache);
  EXPECT_EQ(ClassId(store.db, cache, now, old, false, 3), first);
}

// A later import's cache meets calls the store knows among new ones, and
// tries the insert first once it has made more than it found: either way
// a known call keeps its row and a new one gets its own.
TEST(CallId, FindsTheStoresCallsAndMakesNewOnesWhicheverItTriesFirst) {
  StoreFixture store;
  IdCache first;
  std::vector<std::string> known;
  std::vector<std::int64_t> knownIds;
  for (int i = 0; i < 5; ++i) {
    known.push_back("DL" + std::to_string(i) + "AB");
    knownIds.push_back(CallId(store.db, first, KeyOf(known.back())));
  }
  const std::vector<std::string> later = {"K1NEW",  "K2NEW",  "K3NEW",  known[0], known[1], "K4NEW",
                                          known[2], known[3], known[4], "K5NEW",  known[0]};
  IdCache second;
  std::set<std::int64_t> ids(knownIds.begin(), knownIds.end());
  for (const std::string& call : later) {
    SCOPED_TRACE(call);
    const std::int64_t id = CallId(store.db, second, KeyOf(call));
    const auto at = std::find(known.begin(), known.end(), call);
    if (at != known.end()) {
      EXPECT_EQ(id, knownIds[static_cast<std::size_t>(at - known.begin())]);
    } else {
      EXPECT_TRUE(ids.insert(id).second);
    }
    const Statement read = Prepare(store.db, "SELECT call FROM call WHERE id = ?1");
    Bind(store.db, read.get(), 1, id);
    ASSERT_TRUE(Step(store.db, read.get()));
    EXPECT_EQ(ColumnText(read.get(), 0), call);
    sqlite3_reset(read.get());
  }
  EXPECT_EQ(second.callsMade, 5);
  EXPECT_EQ(second.callsFound, 5);
  EXPECT_EQ(testing::Count(store.db, "SELECT count(*) FROM call"), 10);
}

}  // namespace
}  // namespace dxtally::history::store
