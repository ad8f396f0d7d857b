#include "history/views/plan_order.h"

#include <algorithm>
#include <array>

namespace dxtally::history::views {
namespace {

constexpr std::array<std::string_view, 18> kBands2026 = {"2200m", "630m", "160m", "80m",  "60m",  "40m",
                                                         "30m",   "20m",  "17m",  "15m",  "12m",  "10m",
                                                         "6m",    "4m",   "2m",   "70cm", "23cm", "QO-100"};
constexpr std::array<std::string_view, 10> kModes2026 = {"CW",   "SSB", "FT8", "FT4",    "RTTY",
                                                         "DIGI", "FM",  "SAT", "BEACON", "UNKNOWN"};
// The node run's twelve bands, low to high, and its modes.
constexpr std::array<std::string_view, 12> kBandsLegacy = {"160", "80", "40", "30", "20", "17",
                                                           "15",  "12", "10", "6",  "2",  "432"};
constexpr std::array<std::string_view, 5> kModesLegacy = {"CW", "SSB", "DIGI", "FM", "BEACON"};

template <std::size_t N>
std::vector<std::string> ToVector(const std::array<std::string_view, N>& labels) {
  return {labels.begin(), labels.end()};
}

}  // namespace

bool IsKnownPlan(std::string_view plan) { return plan == "2026" || plan == "legacy"; }

PlanOrder OrderOf(std::string_view plan) {
  if (plan == "legacy") return {ToVector(kBandsLegacy), ToVector(kModesLegacy)};
  return {ToVector(kBands2026), ToVector(kModes2026)};
}

void AddLabel(std::vector<std::string>& labels, std::string_view label) {
  if (label == kOutBand || label == "none") return;
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.emplace_back(label);
}

std::size_t IndexOf(std::vector<std::string>& labels, std::string_view label) {
  auto found = std::find(labels.begin(), labels.end(), label);
  if (found != labels.end()) return static_cast<std::size_t>(found - labels.begin());
  labels.emplace_back(label);
  return labels.size() - 1;
}

}  // namespace dxtally::history::views
