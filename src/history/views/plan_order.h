#pragma once

// The order in which the views list the bands and modes of the built-in plans.

#include <string>
#include <string_view>
#include <vector>

namespace dxtally::history::views {

// The band a spot in no band of its plan is counted under.
inline constexpr std::string_view kOutBand = "out";

// What every output calls the mode of a spot in no band. The store keeps such
// a spot's mode as "-", the plans' own text for it.
inline constexpr std::string_view kNoMode = "none";

// A mode as the views show it: `kNoMode` for the store's "-", else as kept.
std::string_view ModeLabel(std::string_view stored);

struct PlanOrder {
  std::vector<std::string> bands;  // low to high, "out" not among them
  std::vector<std::string> modes;  // the plan's report order
};

// True for the plans the store classifies by: "2026" and "legacy".
bool IsKnownPlan(std::string_view plan);

// The plan's bands and modes. A view places labels met in the store that the
// plan does not list (a newer plan version's) after these.
PlanOrder OrderOf(std::string_view plan);

// The index of `label` in `labels`, adding it first if it is missing.
std::size_t IndexOf(std::vector<std::string>& labels, std::string_view label);

}  // namespace dxtally::history::views
