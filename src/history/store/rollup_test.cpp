#include "history/store/rollup.h"

#include <gtest/gtest.h>

#include <cstdint>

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

// The spots of a month's rows of one side, summed over calls and classes;
// the number of (call, class) pairs in `pairs`.
std::int64_t MonthSpots(const Database& db, const std::string& table, std::int64_t month,
                        std::int64_t* pairs = nullptr) {
  const Statement read = Prepare(db, "SELECT counts FROM " + table + " WHERE month = ?1");
  Bind(db, read.get(), 1, month);
  std::int64_t spots = 0;
  while (Step(db, read.get())) {
    ForEachPackedCount(ColumnBlob(read.get(), 0), [&](std::int64_t, std::int64_t n) {
      spots += n;
      if (pairs != nullptr) ++*pairs;
    });
  }
  return spots;
}

// The spots of the day rows of a month of one side, summed.
std::int64_t DaySpots(const Database& db, const std::string& table, std::int64_t month) {
  const Statement read = Prepare(db, "SELECT counts FROM " + table + " WHERE day >= ?1 AND day < ?2");
  Bind(db, read.get(), 1, month);
  Bind(db, read.get(), 2, NextMonthStart(month));
  std::int64_t spots = 0;
  while (Step(db, read.get()))
    ForEachPackedCount(ColumnBlob(read.get(), 0), [&](std::int64_t, std::int64_t n) { spots += n; });
  return spots;
}

TEST(RollUpMonths, SumsTheMonthsThatAreOverAndKeepsLaterSpotsOfThemInStep) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kMar2026);
  testing::SpotBatch first = MakeBatch(
      "/spots/a.dat",
      {MakeSpot(kDec2025 + 60, 14025.0, "K1ABC", "DL1XYZ"), MakeSpot(kJan2026 - 60, 14025.0, "K1ABC", "DL1XYZ"),
       MakeSpot(kJan2026 - 60, 7025.0, "K1ABC", "DL1XYZ", "40m"), MakeSpot(kJan2026 + 60, 14025.0, "K1ABC", "G4AAA"),
       MakeSpot(kFeb2026 + 5 * kDay, 14025.0, "JA1AA", "G4AAA")});
  Commit(store.db, import, first);
  EXPECT_EQ(RollUpMonths(store.db), 2);  // December and January; February is not over
  EXPECT_EQ(RolledMonths(store.db), (std::vector<std::int64_t>{kDec2025, kJan2026}));
  EXPECT_EQ(RollUpMonths(store.db), 0);
  for (const std::string side : {"spotter", "dx"}) {
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_counts", kDec2025), 3) << side;
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_counts", kJan2026), 1) << side;
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_counts", kFeb2026), 0) << side;
  }
  // One row per call, a pair per class: the two 20 m spots of December are one.
  std::int64_t pairs = 0;
  MonthSpots(store.db, "month_dx_counts", kDec2025, &pairs);
  EXPECT_EQ(pairs, 2);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM month_dx_counts WHERE month = " + std::to_string(kDec2025)), 1);

  // A late spot of December, a duplicate of January, a new spot of February.
  testing::SpotBatch late = MakeBatch("/spots/b.dat", {MakeSpot(kDec2025 + 3 * kDay, 14025.0, "K1ABC", "DL1XYZ"),
                                                       MakeSpot(kJan2026 + 60, 14025.0, "K1ABC", "G4AAA"),
                                                       MakeSpot(kFeb2026 + 6 * kDay, 14025.0, "JA1AA", "G4AAA")});
  Commit(store.db, import, late);
  EXPECT_EQ(import.totals.duplicates, 1);
  for (const std::string side : {"spotter", "dx"}) {
    for (const std::int64_t month : {kDec2025, kJan2026}) {
      EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_counts", month),
                DaySpots(store.db, "daily_" + side + "_counts", month))
          << side << " " << month;
    }
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_counts", kDec2025), 4) << side;
    EXPECT_EQ(MonthSpots(store.db, "month_" + side + "_counts", kFeb2026), 0) << side;
  }

  // Counts made again from some day on drop the roll-ups of its month and
  // after, and the next roll-up sums them again.
  Execute(store.db, "BEGIN");
  ForgetRollUpsFrom(store.db, kJan2026 + 10 * kDay);
  Execute(store.db, "COMMIT");
  EXPECT_EQ(RolledMonths(store.db), std::vector<std::int64_t>{kDec2025});
  EXPECT_EQ(MonthSpots(store.db, "month_dx_counts", kJan2026), 0);
  EXPECT_EQ(RollUpMonths(store.db), 1);
  EXPECT_EQ(MonthSpots(store.db, "month_dx_counts", kJan2026), 1);
  EXPECT_EQ(MonthSpots(store.db, "month_dx_counts", kDec2025), 4);
}

TEST(PackCounts, PairsComeBackInTheirOrderWhateverTheirSize) {
  const ClassCounts counts = {{1, 1}, {127, 128}, {1048575, 4294967296 + 5}, {0, INT64_MAX}};
  const std::string packed = PackCounts(counts);
  ClassCounts back;
  ForEachPackedCount(packed, [&](std::int64_t cls, std::int64_t spots) { back.emplace_back(cls, spots); });
  EXPECT_EQ(back, counts);
  // A byte a number below 128; 128 takes two, low bits first.
  EXPECT_EQ(packed.substr(0, 5), std::string("\x01\x01\x7f\x80\x01", 5));
  // A pair cut short is left out, and what comes before it stays.
  back.clear();
  ForEachPackedCount(std::string_view(packed).substr(0, 4),
                     [&](std::int64_t cls, std::int64_t spots) { back.emplace_back(cls, spots); });
  EXPECT_EQ(back, (ClassCounts{{1, 1}}));
}

TEST(RollUpMonths, AnEmptyStoreHasNothingToRollUp) {
  StoreFixture store;
  EXPECT_EQ(RollUpMonths(store.db), 0);
  EXPECT_TRUE(RolledMonths(store.db).empty());
}

}  // namespace
}  // namespace dxtally::history::store
