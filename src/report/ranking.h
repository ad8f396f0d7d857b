#pragma once

#include "data/spot_database.h"
#include "host/text_file.h"
#include "report/run_summary.h"
#include "stats/spotter_table.h"

namespace dxtally::report {

// Writes the operator log's ranking section after its dump lines: header,
// rule, the ranked spotters four to a row, CR LF and rule, the footer, and
// the cap line when the window was capped. Throws DosError.
void WriteRanking(host::TextFile& file, const stats::SpotterTable& ranked, const RunSummary& summary,
                  const data::RecordWindow& window);

}  // namespace dxtally::report
