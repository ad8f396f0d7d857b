/*
 * Checks the bytes that the log writers append for dump lines, the refusal and the ranking
 * section. The ranking tests run on real spotter tables and take the stamp and counts texts from
 * BuildRunSummary, so they fix the layout around those texts and not their wording.
 */
#include "report/operator_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace dxtally::report {
namespace {

using namespace std::string_literals;

const host::LocalTime kClock{1993, 12, 21, 10, 26, 5};
const std::string kRule(77, '\xC4');

TEST(OperatorLog, ADumpLineShowsEveryRecordByteWithControlBytesAsBlanks) {
  const struct {
    // The s suffix keeps embedded NUL bytes, where conversion from a plain literal would stop at
    // the first. Byte 0xC4 is negative where char is signed, so a signed "below 32" test would
    // wrongly blank it.
    std::string record;
    std::string line;
  } cases[] = {
      {"99999.0\0EA3XYZ\x01\x1F\x7F\xC4 "s, "99999.0 EA3XYZ  \x7F\xC4 \r\n"},
      {std::string(86, '\0'), std::string(86, ' ') + "\r\n"},
      {"abc"s, "abc\r\n"},  // a record cut short by the end of the file
  };
  for (const auto& c : cases) {
    std::string log = "earlier\r\n";
    WriteDumpLine(log, c.record);
    EXPECT_EQ(log, "earlier\r\n" + c.line) << c.record;
  }
}

TEST(OperatorLog, TheRefusalIsOneLine) {
  std::string log;
  WriteRefusal(log, "Ha de haber un m\xA1nimo de 6 DX!");
  EXPECT_EQ(log, "Ha de haber un m\xA1nimo de 6 DX!\r\n");
}

// Five spotters with 5, 4, 3, 2 and 1 spots, ranked.
stats::SpotterTable RankedFive() {
  stats::SpotterTable table = stats::CreateSpotterTable(8);
  const char* const calls[] = {"EA5      ", "EA4      ", "EA3      ", "EA2      ", "EA1      "};
  for (int spots = 5, i = 0; spots >= 1; --spots, ++i) {
    for (int n = 0; n < spots; ++n) stats::TallySpotter(table, calls[i]);
  }
  // Slot 1 holds a sentinel with count 0 and the spotters fill slots 2 to 6; ranking by falling
  // count moves them to 1 to 5 and the sentinel to 6. It also clears the index, so every tally
  // must come before it.
  stats::RankSpotters(table);
  return table;
}

TEST(OperatorLog, TheRankingHasFourSpottersARowAndTheCapLineOnlyWhenGiven) {
  const stats::SpotterTable ranked = RankedFive();
  const RunSummary summary = BuildRunSummary(4000, 0, 5, 0, kClock);
  const std::string section = "  INDICATIVO #       INDICATIVO #       INDICATIVO #       INDICATIVO #     \r\n" +
                              kRule + "\r\n" +
                              "  EA5        5       EA4        4       EA3        3       EA2        2       \r\n"
                              "  EA1        1       \r\n" +
                              kRule + "\r\n" + summary.stamp + summary.countsText + " (  0.0%)\r\n" +
                              summary.loggersText + summary.unprocessedText + "\r\n";
  std::string log = "dump\r\n";
  WriteRanking(log, ranked, summary, std::nullopt);
  EXPECT_EQ(log, "dump\r\n" + section);
  log.clear();
  WriteRanking(log, ranked, summary, 4000.0f);
  EXPECT_EQ(log, section + "Total #DX acotados a: 4000\r\n");
}

TEST(OperatorLog, ARankingOfNoSpotterStillHasItsFrame) {
  const stats::SpotterTable empty = stats::CreateSpotterTable(2);
  std::string log;
  WriteRanking(log, empty, BuildRunSummary(6, 0, 0, 6, kClock), std::nullopt);
  // The header takes 76 bytes and CR LF, so the first rule starts at 78. A search from 80 has only
  // 75 of its bytes left and finds the second rule, at 159.
  EXPECT_EQ(log.substr(0, log.find(kRule, 80) + kRule.size() + 2),
            "  INDICATIVO #       INDICATIVO #       INDICATIVO #       INDICATIVO #     \r\n" + kRule + "\r\n\r\n" +
                kRule + "\r\n");
}

}  // namespace
}  // namespace dxtally::report
