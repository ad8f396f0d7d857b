#include "stats/spotter_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dxtally::stats {
namespace {

std::string CallAt(const SpotterTable& table, int slot) {
  return std::string(CallText(table.calls[static_cast<std::size_t>(slot)]));
}

// Tallies the spotters and returns the ranking as "call count" entries.
std::vector<std::string> RankingOf(const std::vector<std::string>& spots) {
  SpotterTable table = CreateSpotterTable(InitialSlotCount(static_cast<float>(spots.size())));
  for (const std::string& call : spots) TallySpotter(table, call);
  RankSpotters(table);
  std::vector<std::string> ranking;
  for (int slot = 1; slot <= SpotterCount(table); ++slot) {
    ranking.push_back(CallAt(table, slot) + " " + std::to_string(table.counts[static_cast<std::size_t>(slot)]));
  }
  // The sentinel ends right after the ranking.
  EXPECT_EQ(table.counts[static_cast<std::size_t>(table.lastSlot)], 0);
  EXPECT_EQ(CallAt(table, table.lastSlot), "");
  return ranking;
}

using Ranking = std::vector<std::string>;

TEST(RankSpotters, EqualCountsEndInTheOrderOfTheExactProcedure) {
  EXPECT_EQ(RankingOf({"A", "B", "A", "C", "B", "A"}), (Ranking{"A 3", "B 2", "C 1"}));
  EXPECT_EQ(RankingOf({"A", "B", "C"}), (Ranking{"C 1", "A 1", "B 1"}));
  EXPECT_EQ(RankingOf({"P", "Q", "Q", "R", "S", "S", "T"}), (Ranking{"S 2", "Q 2", "R 1", "P 1", "T 1"}));
  EXPECT_EQ(RankingOf({"A", "B", "C", "D", "E", "F", "G"}), (Ranking{"G 1", "A 1", "B 1", "C 1", "D 1", "E 1", "F 1"}));
  EXPECT_EQ(RankingOf({"A"}), (Ranking{"A 1"}));
  EXPECT_EQ(RankingOf({"EA3XYZ   ", "ea3xyz   "}).size(), 2u);  // case matters
}

// The ranking procedure word for word, on plain texts: the gaps 2^k - 1
// below n, every pass over all positions, repeated until one exchanges
// nothing.
void RankLiterally(std::vector<std::string>& calls, std::vector<int>& counts, int n) {
  int gap = 1;
  while (n >= gap) gap *= 2;
  while (gap > 1) {
    gap = (gap - 1) / 2;
    bool exchanged;
    do {
      exchanged = false;
      for (int i = 1; i <= n - gap; ++i) {
        const auto a = static_cast<std::size_t>(i);
        const auto b = static_cast<std::size_t>(i) + static_cast<std::size_t>(gap);
        if (counts[b] > counts[a]) {
          std::swap(calls[a], calls[b]);
          std::swap(counts[a], counts[b]);
          exchanged = true;
        }
      }
    } while (exchanged);
  }
}

TEST(RankSpotters, GivesTheOrderOfTheLiteralProcedureOnRandomTables) {
  std::mt19937 random(20261222);
  // Sizes around the powers of two where the gaps change, and random ones.
  std::vector<int> spotterCounts = {1, 2, 3, 6, 7, 8, 14, 15, 16, 30, 31, 32, 62, 63, 64, 254, 255, 256, 1023, 4000};
  for (int i = 0; i < 150; ++i) spotterCounts.push_back(1 + static_cast<int>(random() % 600));
  // How widely counts vary: 1 makes every count equal, small spreads give
  // heavy ties, wide ones few.
  const int spreads[] = {1, 2, 3, 5, 40, 300};
  int table = 0;
  for (int spotters : spotterCounts) {
    const int spread = spreads[static_cast<std::size_t>(table++) % std::size(spreads)];
    // Every spotter's first spot in slot order, then the rest shuffled.
    std::vector<std::string> spots;
    std::vector<std::string> rest;
    for (int s = 0; s < spotters; ++s) {
      const std::string call = "S" + std::to_string(s);
      spots.push_back(call);
      const int count = 1 + static_cast<int>(random() % static_cast<unsigned>(spread));
      for (int k = 1; k < count; ++k) rest.push_back(call);
    }
    std::shuffle(rest.begin(), rest.end(), random);
    spots.insert(spots.end(), rest.begin(), rest.end());

    SpotterTable ranked = CreateSpotterTable(InitialSlotCount(static_cast<float>(spots.size())));
    for (const std::string& call : spots) TallySpotter(ranked, call);
    const int n = ranked.lastSlot;
    std::vector<std::string> calls(static_cast<std::size_t>(n) + 1);
    std::vector<int> counts(static_cast<std::size_t>(n) + 1);
    for (int slot = 1; slot <= n; ++slot) {
      calls[static_cast<std::size_t>(slot)] = CallAt(ranked, slot);
      counts[static_cast<std::size_t>(slot)] = ranked.counts[static_cast<std::size_t>(slot)];
    }
    RankSpotters(ranked);
    RankLiterally(calls, counts, n);
    for (int slot = 1; slot <= n; ++slot) {
      ASSERT_EQ(CallAt(ranked, slot), calls[static_cast<std::size_t>(slot)])
          << spotters << " spotters, spread " << spread << ", slot " << slot;
      ASSERT_EQ(ranked.counts[static_cast<std::size_t>(slot)], counts[static_cast<std::size_t>(slot)]);
    }
  }
}

TEST(TallySpotter, AnEmptyCallIsASpotterOfItsOwn) {
  EXPECT_EQ(RankingOf({"A", "", "A", ""}), (Ranking{"A 2", " 2"}));
  SpotterTable table = CreateSpotterTable(3);
  TallySpotter(table, "A");
  TallySpotter(table, "");
  EXPECT_EQ(SpotterCount(table), 2);
  EXPECT_EQ(table.counts[1], 0);  // the sentinel is never counted
}

TEST(TallySpotter, CallsAreEqualOnlyByteForByte) {
  using namespace std::string_literals;
  // Differing in length only, in a NUL, in the 9th byte, in a high byte.
  const std::vector<std::string> calls = {"A",
                                          "A\0"s,
                                          "A\0\0"s,
                                          "EA3XYZ  1",
                                          "EA3XYZ  2",
                                          "EA3XYZ  \xB0",
                                          "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                                          "123456789012345"};
  SpotterTable table = CreateSpotterTable(3);
  for (int round = 1; round <= 3; ++round) {
    for (const std::string& call : calls) TallySpotter(table, call);
  }
  ASSERT_EQ(SpotterCount(table), static_cast<std::int16_t>(calls.size()));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(CallAt(table, static_cast<int>(i) + 2), calls[i]);
    EXPECT_EQ(table.counts[i + 2], 3);
  }
  EXPECT_THROW(TallySpotter(table, "1234567890123456"), std::length_error);
}

TEST(TallySpotter, TheTableGrowsBeyondItsInitialSlots) {
  SpotterTable table = CreateSpotterTable(InitialSlotCount(6.0f));  // slots 0 to 7
  for (int i = 0; i < 100; ++i) TallySpotter(table, "C" + std::to_string(i));
  for (int i = 0; i < 100; i += 7) TallySpotter(table, "C" + std::to_string(i));
  EXPECT_EQ(SpotterCount(table), 100);
  EXPECT_EQ(table.lastSlot, 101);
  EXPECT_EQ(CallAt(table, 101), "C99");
  EXPECT_EQ(table.counts[2], 2);
  EXPECT_EQ(table.counts[3], 1);
}

TEST(TallySpotter, TheIndexGivesTheSlotsOfAPlainScan) {
  std::mt19937 random(7);
  std::vector<std::string> spots;
  spots.reserve(4000);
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
    EXPECT_EQ(CallAt(table, static_cast<int>(slot)), calls[slot]);
    EXPECT_EQ(table.counts[slot], counts[slot]);
    total += table.counts[slot];
  }
  EXPECT_EQ(total, 4000);
}

TEST(SpotterTable, SlotsFollowTheSpotCount) {
  EXPECT_EQ(InitialSlotCount(6.0f), 8u);         // slots 0 to 7
  EXPECT_EQ(InitialSlotCount(11.627906f), 14u);  // 1000 bytes: slots 0 to 13
  EXPECT_EQ(InitialSlotCount(6.5f), 9u);         // 7.5 rounds to the even 8
  EXPECT_EQ(InitialSlotCount(7.5f), 9u);         // 8.5 rounds to the even 8
  EXPECT_EQ(InitialSlotCount(4000.0f), 4002u);
}

}  // namespace
}  // namespace dxtally::stats
