#pragma once

#include <cstdint>
#include <string>

#include "host/clock.h"

namespace dxtally::report {

// The figures of a run that every report's footer shows, built once.
struct RunSummary {
  float spotCount = 0;  // the band table's total row shows it
  float percent = 0;    // 100 * previousCount / spotCount
  std::string stamp;    // 'Data: 21-Dic-1993 / 10:26'
  std::string countsText;
  std::string loggersText;
  std::string unprocessedText;
};

// 'Data: ' + day + Spanish month name + year + ' / ' + hours:minutes, for a
// clock reading whose month is 1 to 12.
std::string ReportStamp(const host::LocalTime& now);

RunSummary BuildRunSummary(float spotCount, float previousCount, std::int16_t spotterCount,
                           std::int16_t unprocessedCount, const host::LocalTime& now);

// Appends the two footer lines that end every report.
void WriteReportFooter(std::string& report, const RunSummary& summary);

}  // namespace dxtally::report
