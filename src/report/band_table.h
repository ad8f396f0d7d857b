#pragma once

#include "host/text_file.h"
#include "report/run_summary.h"
#include "stats/counter_table.h"

namespace dxtally::report {

// Writes the whole band table report: header, rule, a row per band, rule,
// the total row with the window's spot count, and the footer. Throws DosError.
void WriteBandTable(host::TextFile& file, const stats::CounterTable& counters, const RunSummary& summary);

}  // namespace dxtally::report
