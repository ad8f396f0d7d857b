/*
 * Checks the bar chart's scale line and bar lengths for chosen band totals. Each case fills two
 * bands, draws the whole chart and picks its lines by number.
 */
#include "report/bar_chart.h"

#include <gtest/gtest.h>

#include <string>

#include "base/node_band_plan.h"

namespace dxtally::report {
namespace {

const host::LocalTime kClock{1993, 12, 21, 10, 26, 5};

// Line `index` of a report, without its CR LF.
std::string LineAt(const std::string& report, int index) {
  std::size_t start = 0;
  // Every step lands just past a CR LF; the report must hold at least `index` of them.
  for (int i = 0; i < index; ++i) start = report.find("\r\n", start) + 2;
  return report.substr(start, report.find("\r\n", start) - start);
}

std::string Blocks(std::size_t n) { return std::string(n, '\xB2'); }

std::string ChartOf(const stats::CounterTable& counters) {
  std::string report;
  WriteBarChart(report, counters, BuildRunSummary(6, 0, 1, 0, kClock));
  return report;
}

TEST(BarChart, TheScaleIsTheLargestTotalOverSixtyFourRoundedUp) {
  // With 65 the scale is 65 / 64 rounded up, 2: the largest bar gets 65 / 2 = 32 whole blocks, and
  // a total of 1 gets none.
  const struct {
    std::int16_t largest;
    std::int16_t other;
    std::string scaleLine;
    std::size_t largestBlocks;
    std::size_t otherBlocks;
  } cases[] = {
      {0, 0, "    BANDA \xB3 0         0         0         0         0         0         0", 0, 0},
      {64, 1, "    BANDA \xB3 1        10        20        30        40        50        60", 64, 1},
      {65, 1, "    BANDA \xB3 2        20        40        60        80       100       120", 32, 0},
      // 512 spots a block: the largest bar falls one block short of the full
      // width, and the upper ticks take the overflow form.
      {32767, 1023, "    BANDA \xB3 512      5120      %10240       %15360       %20480       %25600       %30720 ", 63,
       1},
  };
  for (const auto& c : cases) {
    stats::CounterTable counters{};
    counters[base::kTotal][7] = c.largest;
    counters[base::kTotal][11] = c.other;
    const std::string chart = ChartOf(counters);
    EXPECT_EQ(LineAt(chart, 0), c.scaleLine) << c.largest;
    EXPECT_EQ(LineAt(chart, 9), "        20:\xFA" + Blocks(c.largestBlocks)) << c.largest;
    EXPECT_EQ(LineAt(chart, 13), "       160:\xFA" + Blocks(c.otherBlocks)) << c.largest;
    // A band without spots keeps its label and dot but gets no block, whatever the scale.
    EXPECT_EQ(LineAt(chart, 2), "       432:\xFA") << c.largest;
  }
}

}  // namespace
}  // namespace dxtally::report
