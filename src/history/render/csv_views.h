#pragma once

// Each view as CSV (RFC 4180: one header line, CRLF line ends, fields with a
// comma, quote or line end quoted, quotes doubled). The continents view's
// three tables share one header under a leading `table` column.

#include <string>
#include <string_view>
#include <vector>

#include "history/views/rows.h"

namespace dxtally::history::render {

// One record of fields, quoted where RFC 4180 needs it, ending in CRLF.
std::string CsvRecord(const std::vector<std::string>& fields);

std::string BandsCsv(const views::BandsView& view);
std::string HoursCsv(const views::HoursView& view);
std::string DaysCsv(const views::DaysView& view);
std::string SpottersCsv(const views::SpottersView& view);
std::string DxCsv(const views::DxView& view);
std::string ContinentsCsv(const views::ContinentsView& view);

}  // namespace dxtally::history::render
