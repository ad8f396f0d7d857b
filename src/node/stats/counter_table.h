#pragma once

#include <array>
#include <cstdint>

#include "base/node_band_plan.h"

namespace dxtally::stats {

// Spots per mode row and band, 16-bit signed.
using CounterTable = std::array<std::array<std::int16_t, base::kBandCount>, base::kModeRowCount>;

// What classification has counted so far in a run.
struct BandTally {
  CounterTable counters{};
  std::int16_t unprocessedCount = 0;
};

}  // namespace dxtally::stats
