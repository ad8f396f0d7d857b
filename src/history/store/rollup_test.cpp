#include "history/store/rollup.h"

#include <gtest/gtest.h>

#include "history/store/writer.h"
#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::Count;
using testing::MakeBatch;
using testing::MakeSpot;
using testing::StoreFixture;

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kDec2025 = 1764547200;  // 2025-12-01T00:00Z
constexpr std::int64_t kJan2026 = 1767225600;
constexpr std::int64_t kFeb2026 = 1769904000;
constexpr std::int64_t kMar2026 = 1772323200;

TEST(MonthStart, CalendarMonthsOfUtcTimes) {
  struct Case {
    std::int64_t time;
    std::int64_t start;
    std::int64_t next;
  };
  const Case cases[] = {
      {kDec2025, kDec2025, kJan2026},                  // its first second
      {kJan2026 - 1, kDec2025, kJan2026},              // the last second of a year
      {kFeb2026 + 28 * kDay - 1, kFeb2026, kMar2026},  // February of a common year
      {951782400, 949363200, 951868800},               // 2000-02-29, a leap day of a century
      {0, 0, 2678400},                                 // 1970-01-01
      {-1, -2678400, 0},                               // 1969-12-31T23:59:59Z
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthStart(c.time), c.start) << c.time;
    EXPECT_EQ(NextMonthStart(c.time), c.next) << c.time;
  }
}

std::int64_t MonthSpots(const Database& db, const std::string& table, std::int64_t month) {
  return Count(db, "SELECT coalesce(sum(spots), 0) FROM " + table + " WHERE month = " + std::to_string(month));
}

std::int64_t DaySpots(const Database& db, const std::string& table, std::int64_t month) {
  return Count(db, "SELECT coalesce(sum(spots), 0) FROM " + table + " WHERE day >= " + std::to_string(month) +
                       " AND day < " + std::to_string(NextMonthStart(month)));
}

TEST(RollUpMonths, SumsTheMonthsThatAreOverAndKeepsLaterSpotsOfThemInStep) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kMar2026);
  Batch first = MakeBatch(
      "/spots/a.dat",
      {MakeSpot(kDec2025 + 60, 14025.0, "K1ABC", "DL1XYZ"), MakeSpot(kJan2026 - 60, 14025.0, "K1ABC", "DL1XYZ"),
       MakeSpot(kJan2026 - 60, 7025.0, "K1ABC", "DL1XYZ", "40m"), MakeSpot(kJan2026 + 60, 14025.0, "K1ABC", "G4AAA"),
       MakeSpot(kFeb2026 + 5 * kDay, 14025.0, "JA1AA", "G4AAA")});
  Commit(store.db, import, first);
  EXPECT_EQ(RollUpMonths(store.db), 2);  // December and January; February is not over
  EXPECT_EQ(RolledMonths(store.db), (std::vector<std::int64_t>{kDec2025, kJan2026}));
  EXPECT_EQ(RollUpMonths(store.db), 0);
  for (const std::string side : {"spotter", "dx"}) {
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_class_counts", kDec2025), 3) << side;
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_class_counts", kJan2026), 1) << side;
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_class_counts", kFeb2026), 0) << side;
  }
  // One row per call and class: the two 20 m spots of December are one.
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM month_dx_class_counts WHERE month = " + std::to_string(kDec2025)), 2);

  // A late spot of December, a duplicate of January, a new spot of February.
  Batch late = MakeBatch("/spots/b.dat", {MakeSpot(kDec2025 + 3 * kDay, 14025.0, "K1ABC", "DL1XYZ"),
                                          MakeSpot(kJan2026 + 60, 14025.0, "K1ABC", "G4AAA"),
                                          MakeSpot(kFeb2026 + 6 * kDay, 14025.0, "JA1AA", "G4AAA")});
  Commit(store.db, import, late);
  EXPECT_EQ(import.totals.duplicates, 1);
  for (const std::string side : {"spotter", "dx"}) {
    for (const std::int64_t month : {kDec2025, kJan2026}) {
      EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_class_counts", month),
                DaySpots(store.db, "day_" + side + "_class_counts", month))
          << side << " " << month;
    }
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_class_counts", kDec2025), 4) << side;
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_class_counts", kFeb2026), 0) << side;
  }

  // Counts made again from some day on drop the roll-ups of its month and
  // after, and the next roll-up sums them again.
  Execute(store.db, "BEGIN");
  ForgetRollUpsFrom(store.db, kJan2026 + 10 * kDay);
  Execute(store.db, "COMMIT");
  EXPECT_EQ(RolledMonths(store.db), std::vector<std::int64_t>{kDec2025});
  EXPECT_EQ(MonthSpots(store.db, "month_dx_class_counts", kJan2026), 0);
  EXPECT_EQ(RollUpMonths(store.db), 1);
  EXPECT_EQ(MonthSpots(store.db, "month_dx_class_counts", kJan2026), 1);
  EXPECT_EQ(MonthSpots(store.db, "month_dx_class_counts", kDec2025), 4);
}

TEST(RollUpMonths, AnEmptyStoreHasNothingToRollUp) {
  StoreFixture store;
  EXPECT_EQ(RollUpMonths(store.db), 0);
  EXPECT_TRUE(RolledMonths(store.db).empty());
}

}  // namespace
}  // namespace dxtally::history::store
