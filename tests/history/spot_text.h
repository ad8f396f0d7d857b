#pragma once

// Spot files for the store's tests, in the DXSpider format, and the
// classification an import gives their spots.

#include <cstdint>
#include <string>

#include "history/commands/import_source.h"

namespace dxtally::testing {

// The DXSpider line of a spot `minute` minutes after kDay0 on 14025.0 kHz
// (20m CW) by DL1XYZ.
std::string Line(std::int64_t minute, const std::string& dx);

// `count` distinct spots, four a minute, numbered from `first`.
std::string SpotFile(int count, int first = 0);

// Under the built-in 2026 and legacy plans.
history::commands::ClassifySpot ClassifyByBuiltInPlans();

}  // namespace dxtally::testing
