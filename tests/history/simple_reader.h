#pragma once

// A reader of a format made for the store's tests, "TIME^FREQUENCY^DX^SPOTTER"
// lines, and a classification that needs no plan: what the store does with
// spots does not depend on where they come from.

#include <cstdint>
#include <string>

#include "history/commands/import_source.h"

namespace dxtally::testing {

// Lines starting with "#" are skipped; lines of fewer fields are rejected.
struct TestReader {
  int parsed = 0;
  history::commands::ParseLine Parse();
};

// 40m below 10 MHz, else 20m; CW under both plans.
history::store::StoredSpot ClassifyAll(const history::Spot& spot);

// The line of a spot `minute` minutes after kDay0 on 14025.0 by DL1XYZ.
std::string Line(std::int64_t minute, const std::string& dx);

}  // namespace dxtally::testing
