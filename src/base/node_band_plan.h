#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace dxtally::base {

constexpr int kBandCount = 12;

// Band slots 0 to 11 with their report labels, which the reports align as
// columns of one width.
constexpr std::size_t kBandLabelLength = 3;
inline constexpr std::array<std::string_view, kBandCount> kBandLabels = {
    "432", "  2", "  6", " 10", " 12", " 15", " 17", " 20", " 30", " 40", " 80", "160",
};
static_assert(std::all_of(kBandLabels.begin(), kBandLabels.end(),
                          [](std::string_view label) { return label.size() == kBandLabelLength; }));

// The rows of the counter table: the band's total, then one per mode.
enum ModeRow : int { kTotal = 0, kSsb, kCw, kRtty, kFm, kSat, kModeRowCount };

// One frequency range in kHz, both bounds inclusive, and where it counts.
struct BandPlanEntry {
  double low;
  double high;
  int band;
  ModeRow mode;
};

// The band plan in test order: the first row that holds a frequency decides,
// which is what settles the overlaps on 2 m (SSB up to 144350) and 6 m (CW up
// to 50199.9). The bounds with a fraction are the doubles nearest to the
// decimal texts, the same doubles that ParseNumber gives for those texts.
// clang-format off
inline constexpr std::array<BandPlanEntry, 30> kBandPlan = {{
    {430000, 433000, 0, kSsb},
    {144000, 144149.9, 1, kCw},
    {144150, 144350, 1, kSsb},
    {144349.9, 145779.9, 1, kFm},
    {145800, 146000, 1, kSat},
    {50000, 50199.9, 2, kCw},
    {50100, 50200, 2, kSsb},
    {28000, 28079.9, 3, kCw},
    {28080, 28100, 3, kRtty},
    {28100.1, 29499.9, 3, kSsb},
    {29500, 29700, 3, kFm},
    {24890, 24929.9, 4, kSsb},
    {24930, 24990, 4, kCw},
    {21000, 21079.9, 5, kCw},
    {21080, 21100, 5, kRtty},
    {21100.1, 21450, 5, kSsb},
    {18068, 18110, 6, kCw},
    {18110.1, 18168, 6, kSsb},
    {14000, 14079.9, 7, kCw},
    {14080, 14100, 7, kRtty},
    {14100.1, 14350, 7, kSsb},
    {10100, 10140, 8, kCw},
    {10140.1, 10150, 8, kRtty},
    {7000, 7039.9, 9, kCw},
    {7040, 7100, 9, kSsb},
    {3500, 3599.9, 10, kCw},
    {3600, 3619.9, 10, kRtty},
    {3620, 3800, 10, kSsb},
    {1830, 1839.1, 11, kCw},
    {1840, 1850, 11, kSsb},
}};
// clang-format on

// The first band-plan row that holds `frequency`, or nullptr for none.
const BandPlanEntry* FindBandPlanEntry(double frequency);

}  // namespace dxtally::base
