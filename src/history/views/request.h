#pragma once

// What a view asks of the store: the period, the plan, whose spots, how many
// lines, and for the spotters one band.

#include <optional>
#include <string>

#include "history/views/rows.h"

namespace dxtally::history::views {

struct Request {
  Period period;
  std::string plan = "2026";
  Who who = Who::kAll;
  int top = 20;
  std::optional<std::string> band;  // spotters: one band only
};

}  // namespace dxtally::history::views
