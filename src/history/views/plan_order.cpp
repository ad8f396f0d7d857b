#include "history/views/plan_order.h"

#include <algorithm>

#include "history/plan/plan.h"

namespace dxtally::history::views {

bool IsKnownPlan(std::string_view plan) { return plan == "2026" || plan == "legacy"; }

std::string_view ModeLabel(std::string_view stored) { return stored == "-" ? kNoMode : stored; }

PlanOrder OrderOf(std::string_view plan) {
  const plan::Plan& source = plan == "legacy" ? plan::LegacyPlan() : plan::DefaultPlan();
  PlanOrder order;
  for (const auto& band : source.bands) order.bands.push_back(band.name);
  // Every mode a plan can give, in the order reports list them; "none" (a
  // spot in no band) is not a column.
  for (auto mode = static_cast<int>(Mode::kCw); mode < static_cast<int>(Mode::kNone); ++mode)
    order.modes.emplace_back(plan::ModeName(static_cast<Mode>(mode)));
  return order;
}

std::size_t IndexOf(std::vector<std::string>& labels, std::string_view label) {
  auto found = std::find(labels.begin(), labels.end(), label);
  if (found != labels.end()) return static_cast<std::size_t>(found - labels.begin());
  labels.emplace_back(label);
  return labels.size() - 1;
}

}  // namespace dxtally::history::views
