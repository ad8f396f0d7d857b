#include "history/views/call_tally_read.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <map>
#include <utility>

#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"

namespace dxtally::history::views {
namespace {

using testing::Utc;
using Sums = std::map<std::pair<std::int64_t, std::int64_t>, std::uint64_t>;

// Whole days before and within the kept spots, and a part day from them.
Request TwoDaysAndAHalf() {
  Request request;
  request.period = {Utc("2026-12-22"), Utc("2026-12-24T12:00")};
  return request;
}

Sums SumsOf(const store::Database& db, CallSide side) {
  const Request request = TwoDaysAndAHalf();
  const auto classes = LoadClasses(db, request);
  Sums sums;
  ForEachCallClass(db, request, side, classes, [&](std::int64_t call, std::int64_t cls, std::uint64_t spots) {
    sums[{call, cls}] += spots;
  });
  return sums;
}

std::uint64_t Total(const Sums& sums) {
  std::uint64_t total = 0;
  for (const auto& entry : sums) total += entry.second;
  return total;
}

// Runs `read` with this thread allowed one core, so that the counts are read
// on its own connection alone.
template <typename Read>
Sums OnOneCore(Read read) {
  cpu_set_t all;
  CPU_ZERO(&all);
  EXPECT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(ReadThreads(), 1u);
  Sums sums = read();
  EXPECT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  return sums;
}

struct CallTallyReadTest : ::testing::Test {
  void SetUp() override {
    testing::MakeHandStore(dir.Path("store.sqlite"), testing::SampleSpots(), "2026-12-23");
    db = store::OpenStore(dir.Path("store.sqlite"), store::Access::kRead);
  }
  testing::TempDir dir;
  store::Database db;
};

TEST_F(CallTallyReadTest, SeveralConnectionsReadWhatOneReads) {
  for (const CallSide side : {CallSide::kSpotter, CallSide::kDx}) {
    const Sums many = SumsOf(db, side);
    const Sums one = OnOneCore([&] { return SumsOf(db, side); });
    EXPECT_EQ(many, one);
    EXPECT_EQ(Total(many), 12u);  // the 3 spots of the 22nd, the 8 of the 23rd, 1 of the 24th
  }
}

TEST_F(CallTallyReadTest, WhereNoOtherConnectionCanOpenTheFileItsOwnReadsAll) {
  const Sums expected = OnOneCore([&] { return SumsOf(db, CallSide::kDx); });
  // The same connection under a name no file has: the other connections fail
  // to open, and the counts come from this one.
  db.path = dir.Path("elsewhere/store.sqlite");
  EXPECT_EQ(SumsOf(db, CallSide::kDx), expected);
}

}  // namespace
}  // namespace dxtally::history::views
