#pragma once

#include <cstdint>
#include <string>

#include "host/clock.h"
#include "host/text_file.h"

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

// Month, day and four-digit year: '12-21-1993'.
std::string DateText(const host::LocalTime& now);

// Hours, minutes and seconds, 24-hour clock: '10:26:05'.
std::string TimeText(const host::LocalTime& now);

// 'Data: ' + day + Spanish month name + year + ' / ' + hours:minutes.
std::string ReportStamp(const host::LocalTime& now);

RunSummary BuildRunSummary(float spotCount, float previousCount, std::int16_t spotterCount,
                           std::int16_t unprocessedCount, const host::LocalTime& now);

// The two footer lines that end every report. Throws DosError.
void WriteReportFooter(host::TextFile& file, const RunSummary& summary);

}  // namespace dxtally::report
