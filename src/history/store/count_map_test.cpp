/*
 * Checks the count table against a std::map fed the same additions, then against a few keys picked
 * by hand. The random sequence starts from a fixed seed, so a failure repeats. The map's tuple
 * keys sort by period, call and class, which lets the first test compare rows one by one in order.
 */
#include "history/store/count_map.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace dxtally::history::store {
namespace {

// Keys that crowd a few slots (one period, calls and classes close together)
// and keys far apart, past several growths of the table, against a map.
TEST(CountMap, KeepsEveryRowThroughGrowthAsAnOrderedMapWould) {
  CountMap counts;
  std::map<std::tuple<std::int64_t, std::int64_t, std::int64_t>, std::int64_t> expected;
  std::uint64_t random = 12345;
  for (int i = 0; i < 50000; ++i) {
    random = random * 6364136223846793005ull + 1442695040888963407ull;
    const auto r = static_cast<std::int64_t>(random >> 33);
    // The shift leaves 31 bits, so `r` and its remainders are never negative.
    const CountKey key{i % 3 == 0 ? 1765756800 : 1765756800 + 86400 * (r % 400), r % 7000, (r / 7000) % 40};
    const std::int64_t spots = 1 + r % 3;
    Add(counts, key, spots);
    expected[{key.period, key.call, key.cls}] += spots;
  }
  ASSERT_EQ(counts.rows, expected.size());
  const auto rows = SortedRows(counts);
  ASSERT_EQ(rows.size(), expected.size());
  auto want = expected.begin();
  for (const auto& [key, spots] : rows) {
    ASSERT_EQ(std::make_tuple(key.period, key.call, key.cls), want->first);
    ASSERT_EQ(spots, want->second);
    ASSERT_EQ(Find(counts, key), spots);
    ++want;
  }
}

TEST(CountMap, RowsDifferingInOnePartStayApart) {
  CountMap counts;
  // Looks up before the first Add, while the table has no slots.
  EXPECT_EQ(Find(counts, {0, 0, 0}), 0);
  Add(counts, {3600, 0, 1});
  Add(counts, {3600, 1, 0});
  Add(counts, {0, 3600, 1});
  // Repeats the first key: four additions make three rows.
  Add(counts, {3600, 0, 1});
  EXPECT_EQ(counts.rows, 3u);
  EXPECT_EQ(Find(counts, {3600, 0, 1}), 2);
  EXPECT_EQ(Find(counts, {3600, 1, 0}), 1);
  EXPECT_EQ(Find(counts, {0, 3600, 1}), 1);
  EXPECT_EQ(Find(counts, {1, 3600, 0}), 0);
}

}  // namespace
}  // namespace dxtally::history::store
