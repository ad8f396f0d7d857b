/*
 * Checks IdTable against std::map while the table grows, the initial state of a new value, and
 * that packing a call and a class into one key loses neither.
 */
#include "history/views/tally_sums.h"

#include <gtest/gtest.h>

#include <map>

namespace dxtally::history::views {
namespace {

TEST(IdTable, SumsEveryKeyAsAMapWouldThroughItsGrowth) {
  // Keys that follow one another, keys far apart and key 0, each added more
  // than once, past several doublings of the table.
  IdTable<std::uint64_t> table;
  std::map<std::uint64_t, std::uint64_t> expected;
  // The first round inserts 5000 distinct keys, which takes the table from 1024 slots to 16384;
  // the later rounds must find each key where the growth moved it.
  for (std::uint64_t round = 0; round < 3; ++round) {
    for (std::uint64_t i = 0; i < 5000; ++i) {
      const std::uint64_t key = i % 2 == 0 ? i : i << 30;
      At(table, key) += i + round;
      expected[key] += i + round;
    }
  }
  std::map<std::uint64_t, std::uint64_t> got;
  ForEachEntry(table, [&](std::uint64_t key, std::uint64_t spots) { got[key] += spots; });
  EXPECT_EQ(got, expected);
  EXPECT_EQ(table.used, expected.size());
}

TEST(IdTable, ANewKeyStartsAtItsValueInitialised) {
  struct Tally {
    std::uint64_t spots = 0;
    std::uint64_t bands = 0;
  };
  IdTable<Tally> table;
  // Reading through At already inserts the key, so the later calls reuse this entry and `used`
  // ends at 1.
  EXPECT_EQ(At(table, 7).spots, 0u);
  At(table, 7).bands |= 4u;
  At(table, 7).spots += 2;
  EXPECT_EQ(At(table, 7).bands, 4u);
  EXPECT_EQ(At(table, 7).spots, 2u);
  EXPECT_EQ(table.used, 1u);
}

TEST(CallClassKey, GivesBackItsCallAndClass) {
  const struct {
    std::int64_t call;
    std::int64_t cls;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {123456789, (1 << 20) - 1}, {(std::int64_t{1} << 40) + 3, 77}};
  // Covers the largest class id that fits its 20 bits and a call id wider than 32 bits.
  for (const auto& c : cases) {
    const std::uint64_t key = CallClassKey(c.call, c.cls);
    EXPECT_EQ(CallOfKey(key), c.call);
    EXPECT_EQ(ClassOfKey(key), c.cls);
  }
}

}  // namespace
}  // namespace dxtally::history::views
