/*
 * Puts choices, changes and shares into the short words and figures that people read.
 */
#include "history/render/describe.h"

#include <cmath>
#include <cstdio>

namespace dxtally::history::render {

std::string_view WhoName(views::Who who) {
  switch (who) {
    case views::Who::kPeople: return "people";
    case views::Who::kSkimmers: return "skimmers";
    case views::Who::kAll: break;
  }
  return "all";
}

// std::to_string already writes the minus, so only the plus is added; 0 gets no sign.
std::string SignedText(std::int64_t value) { return (value > 0 ? "+" : "") + std::to_string(value); }

std::string PercentText(const views::Change& change, std::uint64_t now) {
  if (!change.percent) return now > 0 ? "new" : "";
  char buffer[32];
  const double p = *change.percent;
  // The limit is tested before rounding, so 9.96 prints as +10.0% while 10.4 prints as +10%.
  if (std::fabs(p) < 10.0)
    std::snprintf(buffer, sizeof buffer, "%+.1f%%", p);
  else
    std::snprintf(buffer, sizeof buffer, "%+.0f%%", p);
  return buffer;
}

std::string ShareText(double share) {
  char buffer[32];
  // Takes a fraction: 0.375 gives 37.5%.
  std::snprintf(buffer, sizeof buffer, "%.1f%%", 100.0 * share);
  return buffer;
}

}  // namespace dxtally::history::render
