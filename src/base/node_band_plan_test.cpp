#include "base/node_band_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "base/parse_number.h"

namespace dxtally::base {
namespace {

constexpr int kNone = -1;

struct Expected {
  double frequency;
  int band;  // kNone: unprocessed
  ModeRow mode;
};

// Every bound, overlap and gap that decides a row.
const Expected kCases[] = {
    {14079.9, 7, kCw},
    {14079.95, kNone, kTotal},
    {14080, 7, kRtty},
    {14100, 7, kRtty},
    {14100.05, kNone, kTotal},
    {14100.1, 7, kSsb},
    {14350, 7, kSsb},
    {14350.1, kNone, kTotal},
    {144000, 1, kCw},
    {144149.9, 1, kCw},
    {144149.95, kNone, kTotal},
    {144150, 1, kSsb},
    {144349.9, 1, kSsb},
    {144350, 1, kSsb},
    {144350.1, 1, kFm},
    {145779.9, 1, kFm},
    {145790, kNone, kTotal},
    {145800, 1, kSat},
    {146000, 1, kSat},
    {146000.1, kNone, kTotal},
    {50000, 2, kCw},
    {50150, 2, kCw},
    {50199.9, 2, kCw},
    {50199.95, 2, kSsb},
    {50200, 2, kSsb},
    {50200.1, kNone, kTotal},
    {28079.95, kNone, kTotal},
    {28100, 3, kRtty},
    {28100.05, kNone, kTotal},
    {29499.95, kNone, kTotal},
    {29600, 3, kFm},
    {24890, 4, kSsb},
    {24900, 4, kSsb},
    {24929.95, kNone, kTotal},
    {24950, 4, kCw},
    {21079.95, kNone, kTotal},
    {21100.05, kNone, kTotal},
    {21300, 5, kSsb},
    {18110.05, kNone, kTotal},
    {18150, 6, kSsb},
    {10140.05, kNone, kTotal},
    {10145, 8, kRtty},
    {7039.95, kNone, kTotal},
    {7100, 9, kSsb},
    {7100.1, kNone, kTotal},
    {3599.95, kNone, kTotal},
    {3619.95, kNone, kTotal},
    {3700, 10, kSsb},
    {1830, 11, kCw},
    {1839.1, 11, kCw},
    {1839.5, kNone, kTotal},
    {1840, 11, kSsb},
    {1850, 11, kSsb},
    {430000, 0, kSsb},
    {432000.5, 0, kSsb},
    {433000, 0, kSsb},
    {433000.1, kNone, kTotal},
    {0, kNone, kTotal},
    {-0.0, kNone, kTotal},
    {-14025, kNone, kTotal},
    {HUGE_VAL, kNone, kTotal},
    {-HUGE_VAL, kNone, kTotal},
};

void ExpectRow(const BandPlanEntry* entry, const Expected& c, const char* how) {
  if (c.band == kNone) {
    EXPECT_EQ(entry, nullptr) << how << " " << c.frequency;
  } else {
    ASSERT_NE(entry, nullptr) << how << " " << c.frequency;
    EXPECT_EQ(entry->band, c.band) << how << " " << c.frequency;
    EXPECT_EQ(entry->mode, c.mode) << how << " " << c.frequency;
  }
}

TEST(BandPlan, FirstMatchingRowDecidesAtEveryBoundOverlapAndGap) {
  for (const Expected& c : kCases) {
    ExpectRow(FindBandPlanEntry(c.frequency), c, "value");
    if (std::isfinite(c.frequency)) {
      // The same frequency as a node writes it lands in the same row.
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", c.frequency);
      ExpectRow(FindBandPlanEntry(base::ParseNumber(text)), c, text);
    }
  }
}

TEST(BandPlan, EveryFractionalBoundIsTheDoubleParseNumberReads) {
  for (const BandPlanEntry& entry : kBandPlan) {
    for (double bound : {entry.low, entry.high}) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", bound);
      EXPECT_EQ(base::ParseNumber(text), bound) << text;
    }
  }
}

// The band plan read as written: the first row whose bounds hold the value.
const BandPlanEntry* FirstMatchingRow(double frequency) {
  for (const BandPlanEntry& entry : kBandPlan) {
    if (entry.low <= frequency && frequency <= entry.high) return &entry;
  }
  return nullptr;
}

TEST(BandPlan, LookupGivesTheFirstMatchingRowForEveryValue) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,
                                -0.0,
                                kInfinity,
                                -kInfinity,
                                std::nan(""),
                                -std::nan(""),
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::lowest(),
                                std::numeric_limits<double>::denorm_min(),
                                -14025.0};
  for (const BandPlanEntry& entry : kBandPlan) {
    for (double bound : {entry.low, entry.high}) {
      values.push_back(bound);
      values.push_back(std::nextafter(bound, -kInfinity));
      values.push_back(std::nextafter(bound, kInfinity));
    }
  }
  // An odd step lands on many fractions between the bounds, gaps included.
  for (double f = 1000.0; f <= 440000.0; f += 0.37) values.push_back(f);
  for (double f : values) {
    ASSERT_EQ(FindBandPlanEntry(f), FirstMatchingRow(f)) << std::hexfloat << f;
  }
}

}  // namespace
}  // namespace dxtally::base
