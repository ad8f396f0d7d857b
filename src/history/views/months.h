#pragma once

// `months`: calendar month (UTC) x band from the hour counts, each month
// beside the same part of the same month a year before.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/store/database.h"
#include "history/views/request.h"
#include "history/views/rows.h"

namespace dxtally::history::views {

// One month of the view against the same month a year before.
struct MonthChange {
  // Where the counts reach back to the span a year before; else it is not
  // compared (the counts began later, so a zero there would be no count).
  bool compared = false;
  Period yearBefore;  // the same part of the month a year before
  Change change;      // of the month's total
};

struct MonthsView {
  ViewContext context;
  Grid grid;                         // rows "2026-12", every month the period touches; columns bands then "out"
  std::vector<MonthChange> changes;  // one per grid row
  // The first hour the store holds counts of; empty for a store without.
  std::optional<std::int64_t> countsSince;
};

MonthsView ComputeMonths(const store::Database& db, const Request& request);

}  // namespace dxtally::history::views
