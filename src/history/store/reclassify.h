#pragma once

// A new version of the 2026 plan: every kept spot classified again and the
// counts of the days they cover made again from them. Counts of earlier days,
// whose spots are gone, stay as the older version made them and say so.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "history/store/database.h"
#include "history/store/writer.h"

namespace dxtally::history::store {

// The class of a spot under the 2026 plan.
struct PlanClass {
  std::string band;
  std::string mode;
  bool skimmer = false;
};

using Classify = std::function<PlanClass(const StoredSpot&)>;

// The version of the 2026 plan that classified the kept spots, if any spot
// was ever kept.
std::optional<std::int32_t> KeptPlanVersion(const Database& db);

// Brings the store to `version` of the 2026 plan in one transaction: notes the
// version of a store that has none; for another version, re-classifies every
// kept spot with `classify` and rebuilds the counts of the UTC days from the
// first kept spot's on. Returns the spots classified again.
std::int64_t UsePlanVersion(const Database& db, std::int32_t version, const Classify& classify);

}  // namespace dxtally::history::store
