#include "base/node_band_plan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace dxtally::base {
namespace {

// Every bound of the plan, sorted, each only once: `values` up to `count`.
struct DistinctBounds {
  std::array<double, 2 * kBandPlan.size()> values{};
  std::size_t count = 0;
};

constexpr DistinctBounds SortBounds() {
  DistinctBounds bounds;
  for (std::size_t row = 0; row < kBandPlan.size(); ++row) {
    bounds.values[2 * row] = kBandPlan[row].low;
    bounds.values[2 * row + 1] = kBandPlan[row].high;
  }
  std::sort(bounds.values.begin(), bounds.values.end());
  bounds.count =
      static_cast<std::size_t>(std::unique(bounds.values.begin(), bounds.values.end()) - bounds.values.begin());
  return bounds;
}

constexpr std::size_t kBoundCount = SortBounds().count;
constexpr double kHighestBound = SortBounds().values[kBoundCount - 1];

// The first row whose range holds both `from` and `to`. For two neighbouring
// bounds that is the first row holding the open stretch between them: no
// bound lies inside it, so a row that holds any of it holds all of it, and
// reaches from `from` or below to `to` or above. For one bound given twice it
// is the first row holding that bound.
constexpr const BandPlanEntry* FirstRowHolding(double from, double to) {
  for (const BandPlanEntry& entry : kBandPlan) {
    if (entry.low <= from && to <= entry.high) return &entry;
  }
  return nullptr;
}

// Frequencies in steps of 1024 kHz, from 0 up to the highest bound. A lookup
// starts from the last bound at or below the start of its frequency's step
// and walks up over the few bounds that lie inside the step.
constexpr double kStepKhz = 1024.0;
constexpr std::size_t kStepCount = static_cast<std::size_t>(kHighestBound / kStepKhz) + 1;

// The first row for every value, stretch by stretch: at bound i, and between
// bound i and bound i + 1. Below the lowest bound and above the highest no
// row holds; the infinite bound after the highest ends every walk.
struct Stretches {
  std::array<double, kBoundCount + 1> bounds{};
  std::array<const BandPlanEntry*, kBoundCount> rowAtBound{};
  std::array<const BandPlanEntry*, kBoundCount> rowAboveBound{};
  std::array<std::uint8_t, kStepCount> firstBoundOfStep{};
};

constexpr Stretches BuildStretches() {
  const DistinctBounds sorted = SortBounds();
  Stretches stretches;
  for (std::size_t i = 0; i < kBoundCount; ++i) {
    const double bound = sorted.values[i];
    stretches.bounds[i] = bound;
    stretches.rowAtBound[i] = FirstRowHolding(bound, bound);
    stretches.rowAboveBound[i] = i + 1 < kBoundCount ? FirstRowHolding(bound, sorted.values[i + 1]) : nullptr;
  }
  stretches.bounds[kBoundCount] = std::numeric_limits<double>::infinity();
  for (std::size_t step = 0; step < kStepCount; ++step) {
    std::size_t i = 0;
    while (i + 1 < kBoundCount && stretches.bounds[i + 1] <= static_cast<double>(step) * kStepKhz) ++i;
    stretches.firstBoundOfStep[step] = static_cast<std::uint8_t>(i);
  }
  return stretches;
}

constexpr Stretches kStretches = BuildStretches();

}  // namespace

const BandPlanEntry* FindBandPlanEntry(double frequency) {
  const Stretches& s = kStretches;
  // Outside the lowest and the highest bound no row holds, and a NaN fails
  // both comparisons. What passes lies in one of the steps.
  if (!(frequency >= s.bounds[0] && frequency <= kHighestBound)) return nullptr;
  // The last bound at or below the frequency.
  std::size_t i = s.firstBoundOfStep[static_cast<unsigned>(frequency / kStepKhz)];
  while (s.bounds[i + 1] <= frequency) ++i;
  return s.bounds[i] == frequency ? s.rowAtBound[i] : s.rowAboveBound[i];
}

}  // namespace dxtally::base
