#pragma once

#include <array>
#include <cstdint>

#include "host/text_file.h"
#include "report/run_summary.h"
#include "stats/counter_table.h"

namespace dxtally::report {

// Each mode's spots over all bands, in the order SSB, CW, RTTY, FM, SAT.
using ColumnSums = std::array<std::int16_t, 5>;

// Throws DosError{6} on a 16-bit overflow.
ColumnSums SumColumns(const stats::CounterTable& counters);

// Writes the whole band table report: header, rule, a row per band, rule,
// the total row with the window's spot count, and the footer. Throws DosError.
void WriteBandTable(host::TextFile& file, const stats::CounterTable& counters, const RunSummary& summary);

}  // namespace dxtally::report
