#pragma once

#include <string>

#include "report/run_summary.h"
#include "stats/counter_table.h"

namespace dxtally::report {

// Appends the whole bar chart report to `report`: scale line, axis, a bar
// per band, rule and footer. With a scale of 0 every bar is empty.
void WriteBarChart(std::string& report, const stats::CounterTable& counters, const RunSummary& summary);

}  // namespace dxtally::report
