/*
 * Builds the two built-in plans, one parsed from embedded text and one copied from the node run's
 * table, each on the first call of its accessor, which returns the same object by reference from
 * then on.
 */
#include <array>

#include "bandplan_2026_text.h"
// The node run's band table, as data both wings read.
#include "base/node_band_plan.h"
#include "history/plan/plan.h"

namespace dxtally::history::plan {
namespace {

Plan MakeLegacyPlan() {
  Plan plan;
  plan.name = "legacy";
  plan.version = "1";
  // The node run's bands in its report order.
  static constexpr std::array<std::string_view, base::kBandCount> kNames = {"70cm", "2m",  "6m",  "10m", "12m", "15m",
                                                                            "17m",  "20m", "30m", "40m", "80m", "160m"};
  // A row's band becomes an index into this list, so kNames must keep the order of the base
  // table's band values. The zero edges are not searched, because a plan with rows is classified
  // by its rows alone.
  for (const std::string_view name : kNames) plan.bands.push_back(Band{std::string(name), 0, 0, {}});
  for (const base::BandPlanEntry& entry : base::kBandPlan) {
    Mode mode = Mode::kUnknown;
    switch (entry.mode) {
      case base::kSsb: mode = Mode::kSsb; break;
      case base::kCw: mode = Mode::kCw; break;
      case base::kRtty: mode = Mode::kRtty; break;
      case base::kFm: mode = Mode::kFm; break;
      case base::kSat: mode = Mode::kSat; break;
      case base::kTotal:
      case base::kModeRowCount: break;
    }
    // Rows keep the table's order, since the first one that holds a frequency wins.
    plan.rows.push_back(TableRow{entry.low, entry.high, static_cast<std::int16_t>(entry.band), mode});
  }
  return plan;
}

}  // namespace

const Plan& DefaultPlan() {
  static const Plan kPlan = ParsePlan(kBandPlan2026Text, "the 2026 plan");
  return kPlan;
}

const Plan& LegacyPlan() {
  static const Plan kPlan = MakeLegacyPlan();
  return kPlan;
}

}  // namespace dxtally::history::plan
