/*
 * Checks the packed format by round trip, on truncated input and through SQL. The expected values
 * are written as plain pairs, so the tests compare meaning and not bytes.
 */
#include "history/store/packed_counts.h"

#include <gtest/gtest.h>

#include "history/store/open_store.h"
#include "history/temp_dir.h"

namespace dxtally::history::store {
namespace {

ClassCounts Unpacked(std::string_view packed) {
  ClassCounts counts;
  ForEachPackedCount(packed, [&counts](std::int64_t key, std::int64_t spots) { counts.emplace_back(key, spots); });
  return counts;
}

TEST(PackedCounts, SumsTwoValuesKeyByKey) {
  struct Case {
    ClassCounts a, b, sum;
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{{3, 1}}, {}, {{3, 1}}},
      {{}, {{0, 7}}, {{0, 7}}},
      {{{1, 2}, {5, 1}}, {{1, 3}, {2, 1}, {9, 4}}, {{1, 5}, {2, 1}, {5, 1}, {9, 4}}},
      // Keys and counts past a byte, and past 32 bits.
      {{{200, 127}}, {{200, 1}, {1LL << 40, 300}}, {{200, 128}, {1LL << 40, 300}}},
  };
  for (const Case& c : cases) {
    // Where both sides hold a key it must come out once, as key 1 does with 2 + 3 = 5.
    EXPECT_EQ(Unpacked(AddPackedCounts(PackCounts(c.a), PackCounts(c.b))), c.sum);
  }
}

TEST(PackedCounts, APairCutShortIsLeftOut) {
  // The bytes are 01 02, then AC 02 for key 300, then 05. Dropping the last byte leaves a key
  // without spots, and keeping three cuts the key itself; either way only the first pair is whole.
  const std::string packed = PackCounts({{1, 2}, {300, 5}});
  EXPECT_EQ(Unpacked(packed.substr(0, packed.size() - 1)), (ClassCounts{{1, 2}}));
  EXPECT_EQ(Unpacked(packed.substr(0, 3)), (ClassCounts{{1, 2}}));
}

TEST(PackedCounts, SqlFunctionsPackAndAdd) {
  const testing::TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  // OpenStore gives the connection both SQL functions; the test does not register them itself.
  const Database db = OpenStore(path, Access::kWrite);
  // Day 1 packs to (3,1), (9,7). The last insert then conflicts on day 1 and adds key 4 with 1
  // spot, while day 3 has no row yet and is stored as given.
  Execute(db,
          "CREATE TEMP TABLE row_counts (day INTEGER, cls INTEGER, spots INTEGER);"
          "INSERT INTO row_counts VALUES (1, 9, 2), (1, 3, 1), (1, 9, 5), (2, 4, 1);"
          "CREATE TEMP TABLE packed (day INTEGER PRIMARY KEY, counts BLOB);"
          "INSERT INTO packed SELECT day, dxtally_pack_counts(cls, spots) FROM row_counts GROUP BY day;"
          "INSERT INTO packed VALUES (1, dxtally_add_counts(NULL, x'0401')), (3, x'0102') "
          "ON CONFLICT DO UPDATE SET counts = dxtally_add_counts(counts, excluded.counts);");
  const Statement read = Prepare(db, "SELECT counts FROM packed ORDER BY day");
  std::vector<ClassCounts> days;
  while (Step(db, read.get())) days.push_back(Unpacked(ColumnBlob(read.get(), 0)));
  EXPECT_EQ(days, (std::vector<ClassCounts>{{{3, 1}, {4, 1}, {9, 7}}, {{4, 1}}, {{1, 2}}}));
}

}  // namespace
}  // namespace dxtally::history::store
