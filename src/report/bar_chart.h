#pragma once

#include "host/text_file.h"
#include "report/run_summary.h"
#include "stats/counter_table.h"

namespace dxtally::report {

// Writes the whole bar chart report: scale line, axis, a bar per band, rule
// and footer. With a scale of 0 every bar is empty. Throws DosError.
void WriteBarChart(host::TextFile& file, const stats::CounterTable& counters, const RunSummary& summary);

}  // namespace dxtally::report
