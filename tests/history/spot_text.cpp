/*
 * Writes numbered spots as text lines, and wraps the classification by both built-in plans in a
 * function for imports to call.
 */
#include "history/spot_text.h"

#include "history/commands/stored_spot.h"
#include "history/plan/plan.h"
#include "history/store_fixture.h"

namespace dxtally::testing {

std::string Line(std::int64_t minute, const std::string& dx) {
  return "14025.0^" + dx + "^" + std::to_string(kDay0 + minute * 60) + "^^DL1XYZ\n";
}

std::string SpotFile(int count, int first) {
  std::string text;
  // Spots 0 to 3 share minute 0 and spot 4 starts minute 1; the number in the call keeps them
  // distinct.
  for (int i = first; i < first + count; ++i) text += Line(i / 4, "K" + std::to_string(i) + "A");
  return text;
}

history::commands::ClassifySpot ClassifyByBuiltInPlans() {
  return [](const history::Spot& spot, history::store::StoredSpot& stored) {
    history::commands::FillStoredSpot(spot, history::plan::DefaultPlan(), history::plan::LegacyPlan(), stored);
  };
}

}  // namespace dxtally::testing
