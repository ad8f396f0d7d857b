#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/run_summary.h"
#include "stats/spotter_table.h"

namespace dxtally::report {

// The operator log's parts, in the order their lines stand in the file: the
// refusal line (a refused run only), the dump lines of the record loop, and
// the ranking section of a normal run. Each is appended to `log`.

// The refusal of a window of fewer than 6 spots, the log's one line.
void WriteRefusal(std::string& log, std::string_view refusalText);

// The dump line of an unprocessed record from its bytes (86, or fewer for a
// record cut short by the end of the file): one byte per record byte,
// control bytes (below 32) as blanks, then CR LF.
void WriteDumpLine(std::string& log, std::string_view recordBytes);

// The ranking section after the dump lines: header, rule, the ranked
// spotters four to a row, CR LF and rule, the footer, and, for a capped
// window, the cap line with `spotCap`.
void WriteRanking(std::string& log, const stats::SpotterTable& ranked, const RunSummary& summary,
                  std::optional<float> spotCap);

}  // namespace dxtally::report
