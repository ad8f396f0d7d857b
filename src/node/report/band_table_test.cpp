/*
 * Checks the band table as text: a report is built from hand-set counters, split into lines and
 * compared by position. The counters are set independently, so a band's total need not match its
 * modes. A second case overflows a column sum and looks at both the error and the untouched
 * report.
 */
#include "report/band_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dos_error.h"
#include "base/node_band_plan.h"

namespace dxtally::report {
namespace {

const host::LocalTime kClock{1993, 12, 21, 10, 26, 5};

std::vector<std::string> LinesOf(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Steps over each CR LF, so text after the last one is not returned as a line but fails the
  // check below.
  for (std::size_t end; (end = report.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(report.substr(start, end - start));
  }
  EXPECT_EQ(start, report.size()) << "the report does not end in CR LF";
  return lines;
}

TEST(BandTable, CountsInTheirFieldsWiderCountsInTheOverflowForm) {
  stats::CounterTable counters{};
  counters[base::kTotal][0] = 12345;
  counters[base::kSsb][0] = 12345;
  counters[base::kTotal][7] = 3;
  counters[base::kCw][7] = 2;
  counters[base::kRtty][7] = 1;
  // A window of 1000 bytes: 11.627907 spots, shown rounded in the total row.
  const RunSummary summary = BuildRunSummary(static_cast<float>(1000.0 / 86), 0, 2, 0, kClock);
  std::string report;
  WriteBandTable(report, counters, summary);
  const std::vector<std::string> lines = LinesOf(report);
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[0], "      BANDA       #DX        SSB         CW        RTTY        FM        SAT");
  EXPECT_EQ(lines[1], std::string(77, '\xC4'));
  // The overflow form's blank comes before the next field's gap.
  EXPECT_EQ(lines[2], "      432:       %12345        %12345           0          0          0          0");
  EXPECT_EQ(lines[9], "       20:          3          0          2          1          0          0");
  EXPECT_EQ(lines[13], "      160:          0          0          0          0          0          0");
  EXPECT_EQ(lines[14], std::string(77, '\xC4'));
  // The 12 is the window's 11.627907 rounded, not a sum of the band totals, while 12345 is the SSB
  // column's sum.
  EXPECT_EQ(lines[15], "    TOTAL:         12       %12345           2          1          0          0");
  EXPECT_EQ(lines[16].substr(0, 25), "Data: 21-Dic-1993 / 10:26");
}

TEST(BandTable, AModeSumPastSixteenBitsIsErrorSixWithNothingAppended) {
  stats::CounterTable counters{};
  counters[base::kCw][3] = 32767;
  // 32767 + 1 is one past the largest 16-bit value.
  counters[base::kCw][4] = 1;
  std::string report = "before";
  try {
    WriteBandTable(report, counters, BuildRunSummary(6, 0, 1, 0, kClock));
    ADD_FAILURE() << "no overflow";
  } catch (const base::DosError& error) {
    EXPECT_EQ(error.number, base::kOverflow);
  }
  EXPECT_EQ(report, "before");
}

}  // namespace
}  // namespace dxtally::report
