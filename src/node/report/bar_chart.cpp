#include "report/bar_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/int16.h"
#include "base/number_text.h"
#include "report/text_output.h"
#include "report/using_format.h"

namespace dxtally::report {
namespace {

constexpr int kBarWidth = 64;
constexpr int kTickCount = 6;
constexpr char kVerticalLine = '\xB3';
constexpr char kHorizontalLine = '\xC4';
constexpr char kCross = '\xC5';
constexpr char kMiddleDot = '\xFA';
constexpr char kBlock = '\xB2';
constexpr std::string_view kScaleStart = "    BANDA ";
constexpr std::string_view kTickGap = "      ";
constexpr std::string_view kBarStart = "       ";
constexpr UsingPicture kTickLayout = ReadPicture("####");

// Crosses in column 11, below the colon of the bar rows, in column 13, where
// the bars start, and in column 13 + 10 i for each tick i; box lines in the
// other columns.
constexpr std::array<char, 77> kAxisBytes = [] {
  std::array<char, 77> axis{};
  axis.fill(kHorizontalLine);
  axis[10] = kCross;
  for (std::size_t tick = 0; tick <= kTickCount; ++tick) axis[12 + 10 * tick] = kCross;
  return axis;
}();

// The longest bar, of which a row takes as many blocks as it needs.
constexpr std::array<char, kBarWidth> kFullBar = [] {
  std::array<char, kBarWidth> bar{};
  bar.fill(kBlock);
  return bar;
}();

// Spots per block: the largest band total over 64, rounded up; 0 when no spot
// fell into the band plan.
std::int16_t BarScale(const stats::CounterTable& counters) {
  std::int16_t maxBandTotal = 0;
  for (std::int16_t total : counters[base::kTotal]) {
    if (total > maxBandTotal) maxBandTotal = total;
  }
  return static_cast<std::int16_t>(std::ceil(static_cast<double>(maxBandTotal) / kBarWidth));
}

}  // namespace

void WriteBarChart(std::string& report, const stats::CounterTable& counters, const RunSummary& summary) {
  const std::int16_t barScale = BarScale(counters);
  char scale[kScaleStart.size() + 1 + base::kMaxNumberText16Length +
             kTickCount * (kTickGap.size() + std::max(WidthOf(kTickLayout), kMaxOverflowLength)) + kLineEnd.size()];
  char* out = PutText(scale, kScaleStart);
  *out++ = kVerticalLine;
  out = base::PutNumberText(out, barScale);
  for (std::int16_t i = 1; i <= kTickCount; ++i) {
    out = PutText(out, kTickGap);
    out = PutUsingFormat(out, kTickLayout, base::Mul16(base::Mul16(i, barScale), 10));
  }
  out = PutText(out, kLineEnd);
  WriteText(report, scale, out);
  WriteText(report, std::string_view(kAxisBytes.data(), kAxisBytes.size()));
  EndLine(report);
  char row[kBarStart.size() + base::kBandLabelLength + 2 + kBarWidth + kLineEnd.size()];
  for (int band = 0; band < base::kBandCount; ++band) {
    out = PutText(row, kBarStart);
    out = PutText(out, base::kBandLabels[static_cast<std::size_t>(band)]);
    *out++ = ':';
    *out++ = kMiddleDot;
    const std::int16_t total = counters[base::kTotal][band];
    if (barScale > 0 && total > 0) {
      // Never more than the full bar: the scale is the largest total over the
      // bar width, rounded up.
      const auto blocks = static_cast<std::size_t>(std::floor(static_cast<double>(total) / barScale));
      out = PutText(out, std::string_view(kFullBar.data(), blocks));
    }
    out = PutText(out, kLineEnd);
    WriteText(report, row, out);
  }
  WriteText(report, kRuleLine);
  EndLine(report);
  WriteReportFooter(report, summary);
}

}  // namespace dxtally::report
