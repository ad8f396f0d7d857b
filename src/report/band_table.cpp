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
constexpr std::size_t kLongestRow = kRowStart.size() + stats::kBandLabelLength + 1 +
                                    stats::kModeRowCount * (kFieldGap.size() + kMaxOverflowLength) + kLineEnd.size();

// Each mode's spots over all bands, in the order SSB, CW, RTTY, FM, SAT.
using ColumnSums = std::array<std::int16_t, 5>;

// Throws DosError{6} on a 16-bit overflow.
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

}  // namespace

void WriteBandTable(host::TextFile& file, const stats::CounterTable& counters, const RunSummary& summary) {
  ColumnSums sums = SumColumns(counters);
  WriteText(file, kHeader);
  EndLine(file);
  WriteText(file, kRuleLine);
  EndLine(file);
  char row[kLongestRow];
  for (int band = 0; band < stats::kBandCount; ++band) {
    char* out = PutText(row, kRowStart);
    out = PutText(out, stats::kBandLabels[static_cast<std::size_t>(band)]);
    out = PutText(out, ":");
    for (int mode = stats::kTotal; mode < stats::kModeRowCount; ++mode) {
      out = PutText(out, kFieldGap);
      out = PutUsingFormat(out, kCountLayout, counters[mode][band]);
    }
    out = PutText(out, kLineEnd);
    WriteText(file, row, out);
  }
  WriteText(file, kRuleLine);
  EndLine(file);
  // The window's spot count, single precision, stands where the band rows
  // have their total; its field comes from its own text.
  WriteText(file, kTotalStart);
  WriteText(file, kFieldGap);
  WriteText(file, UsingFormat(kCountPicture, summary.spotCount));
  char* out = row;
  for (std::int16_t sum : sums) {
    out = PutText(out, kFieldGap);
    out = PutUsingFormat(out, kCountLayout, sum);
  }
  out = PutText(out, kLineEnd);
  WriteText(file, row, out);
  WriteReportFooter(file, summary);
}

}  // namespace dxtally::report
