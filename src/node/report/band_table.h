#pragma once

#include <string>

#include "report/run_summary.h"
#include "stats/counter_table.h"

namespace dxtally::report {

// Appends the whole band table report to `report`: header, rule, a row per
// band, rule, the total row with the window's spot count, and the footer.
// Throws DosError{6} when a mode's sum over the bands overflows 16 bits,
// before it appends anything.
void WriteBandTable(std::string& report, const stats::CounterTable& counters, const RunSummary& summary);

}  // namespace dxtally::report
