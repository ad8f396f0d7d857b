/*
 * Tests the arithmetic behind the charts: the scale of a count axis, the class of a series and the
 * shade of a heat map cell. Fixed cases pin the values at the limits, and a loop checks that
 * HeatShade and HeatShadeFloor agree.
 */
#include "history/render/svg_axis.h"

#include <gtest/gtest.h>

#include <limits>

#include "history/render/svg_heatmap.h"

namespace dxtally::history::render {
namespace {

TEST(NiceCountAxis, TopIsTheLeastMultipleOfAOneTwoFiveStepWithFiveTicksAtMost) {
  const struct {
    std::uint64_t largest;
    std::uint64_t top;
    std::uint64_t step;
  } cases[] = {
      {0, 1, 1},
      {1, 1, 1},
      {5, 5, 1},
      {6, 6, 2},
      {11, 15, 5},
      {25, 25, 5},
      {26, 30, 10},
      {4999, 5000, 1000},
      {12345, 15000, 5000},
      {100000, 100000, 20000},
      {100001, 150000, 50000},
  };
  for (const auto& c : cases) {
    const CountAxis axis = NiceCountAxis(c.largest);
    EXPECT_EQ(axis.top, c.top) << c.largest;
    EXPECT_EQ(axis.step, c.step) << c.largest;
  }
  // About 4.6 * 10^18, near the end of the powers of ten that fit: the step is 10^18 and the top 5
  // * 10^18.
  const CountAxis huge = NiceCountAxis(std::numeric_limits<std::uint64_t>::max() / 4);
  EXPECT_GE(huge.top, std::numeric_limits<std::uint64_t>::max() / 4);
  EXPECT_LE(huge.top / huge.step, 5u);
}

TEST(SeriesClass, ColoursRepeatDashedPastThePalette) {
  EXPECT_EQ(SeriesClass(0), "s0");
  EXPECT_EQ(SeriesClass(7), "s7");
  // Enough for every mode a plan knows.
  EXPECT_EQ(SeriesClass(11), "s11");
  EXPECT_EQ(SeriesClass(12), "s0 d");
  EXPECT_EQ(SeriesClass(14), "s2 d");
}

TEST(HeatShade, EqualPartsOfTheRootOfTheRangeAndTheirFloorsAgree) {
  EXPECT_EQ(HeatShade(0, 100), 0u);
  // A largest value of 0 gives shade 0 and no division by it.
  EXPECT_EQ(HeatShade(5, 0), 0u);
  // The shades end at 4, 16, 36, 64 and 100 of 100.
  EXPECT_EQ(HeatShade(1, 100), 1u);
  EXPECT_EQ(HeatShade(4, 100), 1u);
  EXPECT_EQ(HeatShade(5, 100), 2u);
  EXPECT_EQ(HeatShade(36, 100), 3u);
  EXPECT_EQ(HeatShade(37, 100), 4u);
  EXPECT_EQ(HeatShade(65, 100), 5u);
  EXPECT_EQ(HeatShade(100, 100), 5u);
  EXPECT_EQ(HeatShadeFloor(2, 100), 5u);
  EXPECT_EQ(HeatShadeFloor(5, 100), 65u);
  // A lone count is also the largest, so it gets the darkest shade.
  EXPECT_EQ(HeatShade(1, 1), 5u);
  const std::uint64_t big = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(HeatShade(big, big), 5u);
  // However small its part of the range, a count above 0 never falls to shade 0, which is for
  // none.
  EXPECT_EQ(HeatShade(1, big), 1u);
  // Every count's shade is the one whose floor it reaches and whose next
  // floor it does not.
  for (const std::uint64_t largest : {1u, 2u, 3u, 4u, 7u, 10u, 99u, 1000u}) {
    // Covers small ranges too, where there are fewer counts than shades and several floors may
    // coincide.
    for (std::uint64_t count = 1; count <= largest; ++count) {
      const std::uint64_t shade = HeatShade(count, largest);
      EXPECT_GE(count, HeatShadeFloor(shade, largest)) << count << " of " << largest;
      if (shade < kHeatShades) {
        EXPECT_LT(count, HeatShadeFloor(shade + 1, largest)) << count << " of " << largest;
      }
    }
  }
}

}  // namespace
}  // namespace dxtally::history::render
