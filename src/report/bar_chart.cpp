#include "report/bar_chart.h"

#include <cmath>
#include <string>

#include "base/number_text.h"
#include "base/int16.h"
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

std::string AxisLine() {
  std::string axis(10, kHorizontalLine);
  axis += kCross;
  axis += kHorizontalLine;
  for (int i = 0; i < kTickCount; ++i) {
    axis += kCross;
    axis.append(9, kHorizontalLine);
  }
  axis += kCross;
  axis.append(4, kHorizontalLine);
  return axis;
}

}  // namespace

std::int16_t BarScale(const stats::CounterTable& counters) {
  std::int16_t maxBandTotal = 0;
  for (std::int16_t total : counters[stats::kTotal]) {
    if (total > maxBandTotal) maxBandTotal = total;
  }
  return static_cast<std::int16_t>(std::ceil(static_cast<double>(maxBandTotal) / kBarWidth));
}

void WriteBarChart(host::TextFile& file, const stats::CounterTable& counters, const RunSummary& summary) {
  const std::int16_t barScale = BarScale(counters);
  std::string scale = "    BANDA ";
  scale += kVerticalLine;
  scale += base::NumberText(barScale);
  scale += "      ";
  for (std::int16_t i = 1; i <= kTickCount; ++i) {
    scale += UsingFormat("####", base::Mul16(base::Mul16(i, barScale), 10));
    if (i < kTickCount) scale += "      ";
  }
  WriteText(file, scale);
  EndLine(file);
  WriteText(file, AxisLine());
  EndLine(file);
  for (int band = 0; band < stats::kBandCount; ++band) {
    std::string row = "       ";
    row += stats::kBandLabels[static_cast<std::size_t>(band)];
    row += ':';
    row += kMiddleDot;
    std::int16_t total = counters[stats::kTotal][band];
    if (barScale > 0 && total > 0) {
      row.append(static_cast<std::size_t>(std::floor(static_cast<double>(total) / barScale)), kBlock);
    }
    WriteText(file, row);
    EndLine(file);
  }
  WriteText(file, kRuleLine);
  EndLine(file);
  WriteReportFooter(file, summary);
}

}  // namespace dxtally::report
