#include "stats/spotter_table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace dxtally::stats {
namespace {

// Tallies the spotters and returns the ranking as "call count" entries.
std::vector<std::string> RankingOf(const std::vector<std::string>& spots) {
  SpotterTable table = CreateSpotterTable(InitialSlotCount(static_cast<float>(spots.size())));
  for (const std::string& call : spots) TallySpotter(table, call);
  RankSpotters(table);
  std::vector<std::string> ranking;
  for (int slot = 1; slot <= SpotterCount(table); ++slot) {
    ranking.push_back(table.calls[static_cast<std::size_t>(slot)] + " " +
                      std::to_string(table.counts[static_cast<std::size_t>(slot)]));
  }
  // The sentinel ends right after the ranking.
  EXPECT_EQ(table.counts[static_cast<std::size_t>(table.lastSlot)], 0);
  EXPECT_EQ(table.calls[static_cast<std::size_t>(table.lastSlot)], "");
  return ranking;
}

using Ranking = std::vector<std::string>;

TEST(RankSpotters, EqualCountsEndInTheOrderOfTheExactProcedure) {
  EXPECT_EQ(RankingOf({"A", "B", "A", "C", "B", "A"}), (Ranking{"A 3", "B 2", "C 1"}));
  EXPECT_EQ(RankingOf({"A", "B", "C"}), (Ranking{"C 1", "A 1", "B 1"}));
  EXPECT_EQ(RankingOf({"P", "Q", "Q", "R", "S", "S", "T"}), (Ranking{"S 2", "Q 2", "R 1", "P 1", "T 1"}));
  EXPECT_EQ(RankingOf({"A", "B", "C", "D", "E", "F", "G"}),
            (Ranking{"G 1", "A 1", "B 1", "C 1", "D 1", "E 1", "F 1"}));
  EXPECT_EQ(RankingOf({"A"}), (Ranking{"A 1"}));
  EXPECT_EQ(RankingOf({"EA3XYZ   ", "ea3xyz   "}).size(), 2u);  // case matters
}

TEST(TallySpotter, AnEmptyCallIsASpotterOfItsOwn) {
  EXPECT_EQ(RankingOf({"A", "", "A", ""}), (Ranking{"A 2", " 2"}));
  SpotterTable table = CreateSpotterTable(3);
  TallySpotter(table, "A");
  TallySpotter(table, "");
  EXPECT_EQ(SpotterCount(table), 2);
  EXPECT_EQ(table.counts[1], 0);  // the sentinel is never counted
}

TEST(TallySpotter, TheTableGrowsBeyondItsInitialSlots) {
  SpotterTable table = CreateSpotterTable(InitialSlotCount(6.0f));  // slots 0 to 7
  for (int i = 0; i < 100; ++i) TallySpotter(table, "C" + std::to_string(i));
  EXPECT_EQ(SpotterCount(table), 100);
  EXPECT_EQ(table.lastSlot, 101);
  EXPECT_EQ(table.calls[101], "C99");
}

TEST(TallySpotter, TheIndexGivesTheSlotsOfAPlainScan) {
  std::mt19937 random(7);
  std::vector<std::string> spots;
  for (int i = 0; i < 4000; ++i) spots.push_back("K" + std::to_string(random() % (i % 3 == 0 ? 40 : 3000)));
  SpotterTable table = CreateSpotterTable(InitialSlotCount(4000.0f));
  std::vector<std::string> calls = {"", ""};
  std::vector<int> counts = {0, 0};
  for (const std::string& call : spots) {
    TallySpotter(table, call);
    std::size_t slot = 2;
    while (slot < calls.size() && calls[slot] != call) ++slot;
    if (slot == calls.size()) {
      calls.push_back(call);
      counts.push_back(0);
    }
    ++counts[slot];
  }
  ASSERT_EQ(static_cast<std::size_t>(table.lastSlot) + 1, calls.size());
  int total = 0;
  for (std::size_t slot = 2; slot < calls.size(); ++slot) {
    EXPECT_EQ(table.calls[slot], calls[slot]);
    EXPECT_EQ(table.counts[slot], counts[slot]);
    total += table.counts[slot];
  }
  EXPECT_EQ(total, 4000);
}

TEST(SpotterTable, SlotsFollowTheSpotCount) {
  EXPECT_EQ(InitialSlotCount(6.0f), 8u);             // slots 0 to 7
  EXPECT_EQ(InitialSlotCount(11.627906f), 14u);      // 1000 bytes: slots 0 to 13
  EXPECT_EQ(InitialSlotCount(6.5f), 9u);             // 7.5 rounds to the even 8
  EXPECT_EQ(InitialSlotCount(7.5f), 9u);             // 8.5 rounds to the even 8
  EXPECT_EQ(InitialSlotCount(4000.0f), 4002u);
}

}  // namespace
}  // namespace dxtally::stats
