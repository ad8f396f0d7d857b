#pragma once

// A store written by hand for the views' tests: spots put straight into the
// spot table, the count tables summed from them as an import does, and the
// spots before a cut dropped as the retention window does.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/store/database.h"

namespace dxtally::testing {

struct HandSpot {
  std::string_view time;  // "2026-12-23T00:10"
  std::string_view spotter;
  std::string_view dx;
  std::string_view band;  // of the 2026 plan; the legacy plan's is "L" + band
  std::string_view mode;
  bool skimmer = false;
};

// Makes the store at `path` with these spots, keeping in its spot table only
// those at or after `keepFrom` (all of them where it is empty).
void MakeHandStore(const std::string& path, const std::vector<HandSpot>& spots, std::string_view keepFrom = {});

// The spots of the views' tests: three on 2026-12-22 (dropped from the kept
// spots), eight on 2026-12-23, one on 2026-12-24.
const std::vector<HandSpot>& SampleSpots();

// The cty.dat that places every call of SampleSpots().
extern const std::string_view kSampleCty;

// Seconds of a UTC time text, for the tests' periods.
std::int64_t Utc(std::string_view text);

}  // namespace dxtally::testing
