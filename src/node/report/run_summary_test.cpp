/*
 * Compares stamps and whole footers with literal text, so a changed blank, sign column or line end
 * fails. The footers go through BuildRunSummary and WriteReportFooter together, which also covers
 * the percentage and its overflow forms.
 */
#include "report/run_summary.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace dxtally::report {
namespace {

const host::LocalTime kDecember1993{1993, 12, 21, 10, 26, 5};

std::string FooterOf(const RunSummary& summary) {
  std::string footer;
  WriteReportFooter(footer, summary);
  return footer;
}

TEST(ReportStamp, DayMonthNameYearHoursMinutes) {
  EXPECT_EQ(ReportStamp(kDecember1993), "Data: 21-Dic-1993 / 10:26");
  // Single digits get a leading zero, and 59 seconds do not round the minute up.
  EXPECT_EQ(ReportStamp({2027, 1, 5, 0, 7, 59}), "Data: 05-Ene-2027 / 00:07");
  const char* names[] = {"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
  for (int month = 1; month <= 12; ++month) {
    // The month name starts at 9, after "Data: " (6), two day digits and a dash.
    EXPECT_EQ(ReportStamp({2026, month, 9, 23, 59, 0}).substr(9, 3), names[month - 1]);
  }
}

TEST(ReportFooter, TwoLinesWithCountsPercentageAndSpotters) {
  RunSummary summary = BuildRunSummary(4000, 3912, 187, 3, kDecember1993);
  EXPECT_EQ(FooterOf(summary),
            "Data: 21-Dic-1993 / 10:26Z     #DX: 4000   #DX anteriores: 3912 ( 97.8%)\r\n"
            "DX Loggers: 187     DX no procesados: 3\r\n");
}

TEST(ReportFooter, FirstRunOverflowAndUnreadablePreviousCounts) {
  EXPECT_EQ(FooterOf(BuildRunSummary(6, 0, 2, 0, kDecember1993)),
            "Data: 21-Dic-1993 / 10:26Z     #DX: 6   #DX anteriores: 0 (  0.0%)\r\n"
            "DX Loggers: 2     DX no procesados: 0\r\n");
  // 100 * 49900 / 4000 is 1247.5, too wide for "###.#", so the overflow form brings its own "%"
  // and trailing blank.
  EXPECT_EQ(FooterOf(BuildRunSummary(4000, 49900, 1, 0, kDecember1993)),
            "Data: 21-Dic-1993 / 10:26Z     #DX: 4000   #DX anteriores: 49900 (%1247.5 %)\r\n"
            "DX Loggers: 1     DX no procesados: 0\r\n");
  // A fractional previous count prints with all its digits, while the percentage, 1162.79 / 6 =
  // 193.798, rounds to 193.8.
  EXPECT_EQ(FooterOf(BuildRunSummary(6, static_cast<float>(1000.0 / 86), 6, 0, kDecember1993)),
            "Data: 21-Dic-1993 / 10:26Z     #DX: 6   #DX anteriores: 11.62790679931641 (193.8%)\r\n"
            "DX Loggers: 6     DX no procesados: 0\r\n");
  RunSummary infinite = BuildRunSummary(4000, std::numeric_limits<float>::infinity(), 1, 0, kDecember1993);
  EXPECT_EQ(FooterOf(infinite),
            "Data: 21-Dic-1993 / 10:26Z     #DX: 4000   #DX anteriores: INF (%INF %)\r\n"
            "DX Loggers: 1     DX no procesados: 0\r\n");
}

}  // namespace
}  // namespace dxtally::report
