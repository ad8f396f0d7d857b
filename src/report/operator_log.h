#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/spot_database.h"
#include "host/byte_file.h"
#include "host/text_file.h"
#include "report/run_summary.h"
#include "stats/spotter_table.h"

namespace dxtally::report {

// The operator log's writers, in the order their lines stand in the file: the
// refusal line (a refused run only), the dump lines of the record loop, and
// the ranking section of a normal run.

// Writes the refusal of a window of fewer than 6 spots as the log's one line.
// Throws DosError.
void WriteRefusal(host::TextFile& log, std::string_view refusalText);

// Reads the record at `recordOffset` again and appends its dump line: one
// byte per record byte, control bytes (below 32) as blanks, then CR LF. A
// record cut short by the end of the file gives a shorter line: only the
// bytes that exist are shown. Throws DosError.
void DumpUnprocessed(host::ByteFile& database, std::int64_t recordOffset, host::TextFile& log);

// Writes the ranking section after the dump lines: header, rule, the ranked
// spotters four to a row, CR LF and rule, the footer, and the cap line when
// the window's spot count equals its cap. Throws DosError.
void WriteRanking(host::TextFile& log, const stats::SpotterTable& ranked, const RunSummary& summary,
                  const data::RecordWindow& window);

}  // namespace dxtally::report
