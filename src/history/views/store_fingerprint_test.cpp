/*
 * Applies one change at a time to a small store and compares StoreFingerprint before and after it.
 * Each case starts from the same first batch, two spots two days apart, and makes its change
 * through the import that is still open. The changes are new spots, retention, a new plan version
 * and a batch of repeats.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "history/store/reclassify.h"
#include "history/store/writer.h"
#include "history/store_fixture.h"
#include "history/views/call_tally_read.h"

namespace dxtally::history::views {
namespace {

using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;

// Each change that a view can see gives the store another fingerprint; a
// commit of repeats alone, which changes nothing a view reads, leaves it.
TEST(StoreFingerprint, EveryChangeAViewSeesMovesIt) {
  using Change = std::function<void(const store::Database&, store::Import&)>;
  struct Case {
    const char* name;
    Change change;
    // True where the fingerprint must differ after the change, false where it must stay equal.
    bool moves;
  };
  const std::vector<Case> cases = {
      {"a spot between the first and the newest minute",
       [](const store::Database& db, store::Import& import) {
         // On the second day, so neither the oldest nor the newest minute of the store changes; a
         // fingerprint built from those two ends alone would miss it.
         testing::SpotBatch batch = MakeBatch("/b", {MakeSpot(kDay0 + 86400 + 60, 14030.0, "K2A", "DL1XYZ")}, 10);
         testing::Commit(db, import, batch);
       },
       true},
      {"a spot among repeats",
       [](const store::Database& db, store::Import& import) {
         // The K1A spot is already in the store from the first batch and K3A is new: one new spot
         // must move the fingerprint even when repeats come with it.
         testing::SpotBatch batch = MakeBatch(
             "/b", {MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ"), MakeSpot(kDay0 + 120, 14025.0, "K3A", "DL1XYZ")},
             10);
         testing::Commit(db, import, batch);
       },
       true},
      {"retention of the first day", [](const store::Database& db, store::Import&) { store::ApplyRetention(db, 1); },
       true},
      {"the plan's new version",
       [](const store::Database& db, store::Import&) {
         store::UsePlanVersion(db, 2, [](const store::StoredSpot&) { return store::PlanClass{"40m", "CW", false}; });
       },
       true},
      {"repeats alone",
       [](const store::Database& db, store::Import& import) {
         testing::SpotBatch batch = MakeBatch("/b", {MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ")}, 10);
         testing::Commit(db, import, batch);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so that no change carries over into the next.
    testing::StoreFixture store;
    store::Import import = store::BeginImport(store.db, 1, kDay0);
    testing::SpotBatch first = MakeBatch("/a",
                                         {MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ"),
                                          MakeSpot(kDay0 + 2 * std::int64_t{86400}, 7010.0, "K1A", "DL1XYZ")},
                                         100);
    testing::Commit(store.db, import, first);
    const std::string before = StoreFingerprint(store.db);
    c.change(store.db, import);
    EXPECT_EQ(StoreFingerprint(store.db) != before, c.moves) << before;
  }
}

}  // namespace
}  // namespace dxtally::history::views
