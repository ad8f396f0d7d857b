#pragma once

#include <array>
#include <cstdint>

#include "stats/band_plan.h"

namespace dxtally::stats {

// Spots per mode row and band, 16-bit signed.
using CounterTable = std::array<std::array<std::int16_t, kBandCount>, kModeRowCount>;

// What classification has counted so far in a run.
struct BandTally {
  CounterTable counters{};
  std::int16_t unprocessedCount = 0;
};

}  // namespace dxtally::stats
