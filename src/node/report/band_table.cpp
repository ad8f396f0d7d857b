#include "report/band_table.h"

#include <array>
#include <cstdint>

#include "base/int16.h"
#include "report/text_output.h"
#include "report/using_format.h"

namespace dxtally::report {
namespace {

constexpr std::string_view kHeader = "      BANDA       #DX        SSB         CW        RTTY        FM        SAT";
constexpr std::string_view kRowStart = "      ";
constexpr std::string_view kTotalStart = "    TOTAL:";
constexpr std::string_view kFieldGap = "       ";
constexpr std::string_view kCountPicture = "####";
constexpr UsingPicture kCountLayout = ReadPicture(kCountPicture);

// A band row with every count in its overflow form; the total row is shorter.
constexpr std::size_t kLongestRow = kRowStart.size() + base::kBandLabelLength + 1 +
                                    base::kModeRowCount * (kFieldGap.size() + kMaxOverflowLength) + kLineEnd.size();

// Each mode's spots over all bands, in the order SSB, CW, RTTY, FM, SAT.
using ColumnSums = std::array<std::int16_t, 5>;

// Throws DosError{6} on a 16-bit overflow.
ColumnSums SumColumns(const stats::CounterTable& counters) {
  ColumnSums sums{};
  for (int band = 0; band < base::kBandCount; ++band) {
    for (int mode = base::kSsb; mode < base::kModeRowCount; ++mode) {
      std::int16_t& sum = sums[static_cast<std::size_t>(mode - base::kSsb)];
      sum = base::Add16(sum, counters[mode][band]);
    }
  }
  return sums;
}

}  // namespace

void WriteBandTable(std::string& report, const stats::CounterTable& counters, const RunSummary& summary) {
  ColumnSums sums = SumColumns(counters);
  WriteText(report, kHeader);
  EndLine(report);
  WriteText(report, kRuleLine);
  EndLine(report);
  char row[kLongestRow];
  for (int band = 0; band < base::kBandCount; ++band) {
    char* out = PutText(row, kRowStart);
    out = PutText(out, base::kBandLabels[static_cast<std::size_t>(band)]);
    out = PutText(out, ":");
    for (int mode = base::kTotal; mode < base::kModeRowCount; ++mode) {
      out = PutText(out, kFieldGap);
      out = PutUsingFormat(out, kCountLayout, counters[mode][band]);
    }
    out = PutText(out, kLineEnd);
    WriteText(report, row, out);
  }
  WriteText(report, kRuleLine);
  EndLine(report);
  // The window's spot count, single precision, stands where the band rows
  // have their total; its field comes from its own text.
  WriteText(report, kTotalStart);
  WriteText(report, kFieldGap);
  WriteText(report, UsingFormat(kCountPicture, summary.spotCount));
  char* out = row;
  for (std::int16_t sum : sums) {
    out = PutText(out, kFieldGap);
    out = PutUsingFormat(out, kCountLayout, sum);
  }
  out = PutText(out, kLineEnd);
  WriteText(report, row, out);
  WriteReportFooter(report, summary);
}

}  // namespace dxtally::report
