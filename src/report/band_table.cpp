#include "report/band_table.h"

#include "base/int16.h"
#include "report/text_output.h"
#include "report/using_format.h"

namespace dxtally::report {
namespace {

constexpr std::string_view kHeader =
    "      BANDA       #DX        SSB         CW        RTTY        FM        SAT";
constexpr std::string_view kFieldGap = "       ";
constexpr std::string_view kCountPicture = "####";

}  // namespace

ColumnSums SumColumns(const stats::CounterTable& counters) {
  ColumnSums sums{};
  for (int band = 0; band < stats::kBandCount; ++band) {
    for (int mode = stats::kSsb; mode < stats::kModeRowCount; ++mode) {
      std::int16_t& sum = sums[static_cast<std::size_t>(mode - stats::kSsb)];
      sum = base::Add16(sum, counters[mode][band]);
    }
  }
  return sums;
}

void WriteBandTable(host::TextFile& file, const stats::CounterTable& counters, const RunSummary& summary) {
  ColumnSums sums = SumColumns(counters);
  WriteText(file, kHeader);
  EndLine(file);
  WriteText(file, kRuleLine);
  EndLine(file);
  for (int band = 0; band < stats::kBandCount; ++band) {
    std::string row = "      ";
    row += stats::kBandLabels[static_cast<std::size_t>(band)];
    row += ':';
    for (int mode = stats::kTotal; mode < stats::kModeRowCount; ++mode) {
      row += kFieldGap;
      row += UsingFormat(kCountPicture, counters[mode][band]);
    }
    WriteText(file, row);
    EndLine(file);
  }
  WriteText(file, kRuleLine);
  EndLine(file);
  std::string total = "    TOTAL:";
  total += kFieldGap;
  total += UsingFormat(kCountPicture, summary.spotCount);
  for (std::int16_t sum : sums) {
    total += kFieldGap;
    total += UsingFormat(kCountPicture, sum);
  }
  WriteText(file, total);
  EndLine(file);
  WriteReportFooter(file, summary);
}

}  // namespace dxtally::report
