// Whole runs compared byte for byte with reports written out by hand.

#include <gtest/gtest.h>

#include "run_support.h"

namespace dxtally::testing {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string Blocks(int n) { return std::string(static_cast<std::size_t>(n), '\xB2'); }

const std::string kAxis = std::string(10, '\xC4') + "\xC5\xC4" + "\xC5" + std::string(9, '\xC4') + "\xC5" +
                          std::string(9, '\xC4') + "\xC5" + std::string(9, '\xC4') + "\xC5" + std::string(9, '\xC4') +
                          "\xC5" + std::string(9, '\xC4') + "\xC5" + std::string(9, '\xC4') + "\xC5" +
                          std::string(4, '\xC4');

const char* const kBandFrequencies[12] = {"432100.0", "144300.0", "50150.0 ", "28500.0 ", "24900.0 ", "21200.0 ",
                                          "18100.0 ", "14200.0 ", "10120.0 ", " 7050.0",  " 3700.0",  " 1835.0"};

// A database with `totals[b]` spots in band b, spotters numbered from 1.
std::string SpotsPerBand(const std::vector<int>& totals) {
  std::string spots;
  int spotter = 1;
  for (std::size_t band = 0; band < totals.size(); ++band) {
    spots += NumberedSpots(totals[band], kBandFrequencies[band], spotter);
    spotter += totals[band];
  }
  return spots;
}

std::vector<std::string> BarChartLines(const TempDrive& drive) {
  return LinesOf(drive.Read("packclus/files/dxtally.bar"));
}

TEST(ReportFiles, SmallNodeWithSeveralBandsUnprocessedSpotsAndTies) {
  TempDrive drive;
  drive.Write("packclus/dx.dat",
              SpotRecord("14025.0 ", "EA3XYZ") + SpotRecord(" 7005.5", "EA1ABC") + SpotRecord("144300.0", "EA3XYZ") +
                  SpotRecord("99999.0 ", "DL1AA") + SpotRecord("21200.0 ", "EA3XYZ") + SpotRecord(" 3550.0", "G4ABC") +
                  SpotRecord(" 1835.0", "EA1ABC") + SpotRecord("14085.0 ", "DL1AA") + SpotRecord("28500.0 ", "G4ABC") +
                  SpotRecord("abc", "") + SpotRecord("50110.0 ", "K1ABCDEFG") + SpotRecord("14200.0 ", "EA3XYZ"));
  drive.Write("packclus/dxtally.ctr", " 860");
  RunResult run = RunOn(drive);
  ASSERT_EQ(run.status, 0);

  const std::string footer1 = "Data: 21-Dic-1993 / 10:26Z     #DX: 12   #DX anteriores: 10 ( 83.3%)";
  const std::string footer2 = "DX Loggers: 6     DX no procesados: 2";
  EXPECT_EQ(drive.Read("packclus/files/dxtally.dx"),
            Join({
                "      BANDA       #DX        SSB         CW        RTTY        FM        SAT",
                kRule,
                "      432:          0          0          0          0          0          0",
                "        2:          1          1          0          0          0          0",
                "        6:          1          0          1          0          0          0",
                "       10:          1          1          0          0          0          0",
                "       12:          0          0          0          0          0          0",
                "       15:          1          1          0          0          0          0",
                "       17:          0          0          0          0          0          0",
                "       20:          3          1          1          1          0          0",
                "       30:          0          0          0          0          0          0",
                "       40:          1          0          1          0          0          0",
                "       80:          1          0          1          0          0          0",
                "      160:          1          0          1          0          0          0",
                kRule,
                "    TOTAL:         12          4          5          1          0          0",
                footer1,
                footer2,
            }));
  EXPECT_EQ(drive.Read("packclus/files/dxtally.bar"),
            Join({
                "    BANDA \xB3 1        10        20        30        40        50        60",
                kAxis,
                "       432:\xFA",
                "         2:\xFA" + Blocks(1),
                "         6:\xFA" + Blocks(1),
                "        10:\xFA" + Blocks(1),
                "        12:\xFA",
                "        15:\xFA" + Blocks(1),
                "        17:\xFA",
                "        20:\xFA" + Blocks(3),
                "        30:\xFA",
                "        40:\xFA" + Blocks(1),
                "        80:\xFA" + Blocks(1),
                "       160:\xFA" + Blocks(1),
                kRule,
                footer1,
                footer2,
            }));
  const std::string middle = "EA8/K1XYZ    1230Z 12-Dic-2026 CQ CQ tnx QSO" + std::string(18, ' ');
  EXPECT_EQ(drive.Read("packclus/dxtally.ope"),
            Join({
                "99999.0   " + middle + "DL1AA" + std::string(9, ' '),
                "abc       " + middle + std::string(14, ' '),
                "  INDICATIVO #       INDICATIVO #       INDICATIVO #       INDICATIVO #     ",
                kRule,
                "  EA3XYZ     4       DL1AA      2       EA1ABC     2       G4ABC      2       ",
                "  K1ABCDEFG  1                  1       ",
                kRule,
                footer1,
                footer2,
            }));
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 1032");
}

TEST(ReportFiles, BarChartScalesTicksAndBars) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", SpotsPerBand({0, 5, 12, 130, 3, 200, 40, 420, 15, 160, 90, 10}));
  RunOn(drive);
  ExpectRunInvariants(drive, 1085);
  std::vector<std::string> lines = BarChartLines(drive);
  std::vector<std::string> expected = {
      "    BANDA \xB3 7        70       140       210       280       350       420",
      kAxis,
      "       432:\xFA",
      "         2:\xFA",
      "         6:\xFA" + Blocks(1),
      "        10:\xFA" + Blocks(18),
      "        12:\xFA",
      "        15:\xFA" + Blocks(28),
      "        17:\xFA" + Blocks(5),
      "        20:\xFA" + Blocks(60),
      "        30:\xFA" + Blocks(2),
      "        40:\xFA" + Blocks(22),
      "        80:\xFA" + Blocks(12),
      "       160:\xFA" + Blocks(1),
      kRule,
  };
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 15), expected);
  EXPECT_EQ(lines[0].size(), 73u);
  EXPECT_EQ(lines[1].size(), 77u);
}

TEST(ReportFiles, BarChartAtTheLargestTotalsThatChangeTheScale) {
  const struct {
    int total;
    std::string scaleLine;
    int longestBar;
  } cases[] = {
      {64, "    BANDA \xB3 1        10        20        30        40        50        60", 64},
      {65, "    BANDA \xB3 2        20        40        60        80       100       120", 32},
      {4000, "    BANDA \xB3 63       630      1260      1890      2520      3150      3780", 63},
      {0, "    BANDA \xB3 0         0         0         0         0         0         0", 0},
  };
  for (const auto& c : cases) {
    TempDrive drive;
    // A chart with no spot in the band plan still has a line per band, every
    // bar empty.
    int outside = c.total == 0 ? 6 : 0;
    drive.Write("packclus/dx.dat",
                SpotsPerBand({0, 0, 0, 0, 0, 0, 0, c.total}) + NumberedSpots(outside, "99999.0 ", 5000));
    RunOn(drive);
    ExpectRunInvariants(drive, c.total + outside);
    std::vector<std::string> lines = BarChartLines(drive);
    ASSERT_EQ(lines.size(), 17u) << c.total;
    EXPECT_EQ(lines[0], c.scaleLine) << c.total;
    EXPECT_EQ(lines[9], "        20:\xFA" + Blocks(c.longestBar)) << c.total;
    EXPECT_EQ(lines[2], "       432:\xFA") << c.total;
  }
}

TEST(ReportFiles, RankingRowsHoldFourEntriesEach) {
  const struct {
    std::vector<std::string> calls;
    std::vector<std::string> rows;
  } cases[] = {
      {{"EA3XYZ", "EA3XYZ", "EA3XYZ", "EA3XYZ", "EA3XYZ", "EA3XYZ"}, {"  EA3XYZ     6       "}},
      {{"A", "B", "C", "D", "A", "A"},
       {"  A          3       C          1       B          1       D          1       "}},
      {{"A", "B", "C", "D", "E", "A"},
       {"  A          2       C          1       B          1       D          1       ", "  E          1       "}},
      {{"P", "Q", "Q", "R", "S", "S", "T"},
       {"  S          2       Q          2       R          1       P          1       ", "  T          1       "}},
  };
  for (const auto& c : cases) {
    TempDrive drive;
    std::string spots;
    for (const std::string& call : c.calls) spots += SpotRecord("14025.0 ", call);
    drive.Write("packclus/dx.dat", spots);
    RunOn(drive);
    ExpectRunInvariants(drive, static_cast<int>(c.calls.size()));
    std::vector<std::string> log = LinesOf(drive.Read("packclus/dxtally.ope"));
    std::vector<std::string> rows(log.begin() + 2, log.begin() + 2 + static_cast<long>(c.rows.size()));
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(log[2 + c.rows.size()], kRule);
    EXPECT_EQ(log.size(), 2 + c.rows.size() + 3);  // no cap line
  }
}

TEST(ReportFiles, ACountOfAThousandWidensItsEntry) {
  TempDrive drive;
  std::string spots;
  for (int i = 0; i < 1000; ++i) spots += SpotRecord("14025.0 ", "BIGGUN");
  drive.Write("packclus/dx.dat", spots + NumberedSpots(3000, "14025.0 "));
  RunOn(drive);
  ExpectRunInvariants(drive, 4000);
  std::vector<std::string> log = LinesOf(drive.Read("packclus/dxtally.ope"));
  EXPECT_EQ(log[2].substr(0, 24), "  BIGGUN   %1000        ");
  EXPECT_EQ(log[2].size(), 81u);
  EXPECT_EQ(log[2][24], 'S');  // the second entry starts 3 columns further right
  EXPECT_EQ(log[3].size(), 78u);
  EXPECT_EQ(log.back(), "Total #DX acotados a: 4000");
}

}  // namespace
}  // namespace dxtally::testing
