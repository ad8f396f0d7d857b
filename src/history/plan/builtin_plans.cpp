#include <array>

#include "bandplan_2026_text.h"
#include "history/plan/plan.h"
// The node wing's band table, read here as data until it moves below both
// wings.
#include "stats/band_plan.h"

namespace dxtally::history::plan {
namespace {

Plan MakeLegacyPlan() {
  Plan plan;
  plan.name = "legacy";
  plan.version = "1";
  // The node run's bands in its report order.
  static constexpr std::array<std::string_view, stats::kBandCount> kNames = {
      "70cm", "2m", "6m", "10m", "12m", "15m", "17m", "20m", "30m", "40m", "80m", "160m"};
  for (const std::string_view name : kNames) plan.bands.push_back(Band{std::string(name), 0, 0, {}});
  for (const stats::BandPlanEntry& entry : stats::kBandPlan) {
    Mode mode = Mode::kUnknown;
    switch (entry.mode) {
      case stats::kSsb: mode = Mode::kSsb; break;
      case stats::kCw: mode = Mode::kCw; break;
      case stats::kRtty: mode = Mode::kRtty; break;
      case stats::kFm: mode = Mode::kFm; break;
      case stats::kSat: mode = Mode::kSat; break;
      case stats::kTotal:
      case stats::kModeRowCount: break;
    }
    plan.rows.push_back(TableRow{entry.low, entry.high, static_cast<std::int16_t>(entry.band), mode});
  }
  return plan;
}

}  // namespace

const Plan& DefaultPlan() {
  static const Plan kPlan = ParsePlan(kBandPlan2026Text);
  return kPlan;
}

const Plan& LegacyPlan() {
  static const Plan kPlan = MakeLegacyPlan();
  return kPlan;
}

}  // namespace dxtally::history::plan
