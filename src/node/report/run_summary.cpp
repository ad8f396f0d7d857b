/*
 * Turns a run's counts and a clock reading into the footer that reports share. BuildRunSummary
 * prepares the texts and the percentage once, and WriteReportFooter only joins them, formatting
 * the percentage as it writes. Numbers in the texts come from NumberText, whose blank sign column
 * supplies the space after each colon.
 */
#include "report/run_summary.h"

#include <array>
#include <string_view>

#include "base/number_text.h"
#include "base/single.h"
#include "report/text_output.h"
#include "report/using_format.h"

namespace dxtally::report {
namespace {

// The Spanish month names of the stamp, January first.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic",
};

// `value` as exactly `width` digits with leading zeros (higher digits dropped).
std::string Digits(int value, int width) {
  std::string text(static_cast<std::size_t>(width), '0');
  auto v = static_cast<unsigned>(value < 0 ? -value : value);
  // Fills from the right, so unused places keep their '0': 5 in width 2 gives "05".
  for (int i = width - 1; i >= 0; --i, v /= 10) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  return text;
}

}  // namespace

std::string ReportStamp(const host::LocalTime& now) {
  std::string stamp = "Data: ";
  stamp += Digits(now.day, 2);
  stamp += '-';
  stamp += kMonthNames[static_cast<std::size_t>(now.month - 1)];
  stamp += '-';
  stamp += Digits(now.year, 4);
  stamp += " / ";
  stamp += Digits(now.hour, 2);
  stamp += ':';
  stamp += Digits(now.minute, 2);
  return stamp;
}

RunSummary BuildRunSummary(float spotCount, float previousCount, std::int16_t spotterCount,
                           std::int16_t unprocessedCount, const host::LocalTime& now) {
  RunSummary summary;
  summary.spotCount = spotCount;
  // Computed in double and narrowed once at the end: 100 * 3912 / 4000 gives 97.8. An infinite
  // previous count gives an infinite percentage.
  summary.percent = base::ToSingle(100.0 * static_cast<double>(previousCount) / static_cast<double>(spotCount));
  summary.stamp = ReportStamp(now);
  summary.countsText =
      "Z     #DX:" + base::NumberText(spotCount) + "   #DX anteriores:" + base::NumberText(previousCount);
  summary.loggersText = "DX Loggers:" + base::NumberText(spotterCount);
  summary.unprocessedText = "     DX no procesados:" + base::NumberText(unprocessedCount);
  return summary;
}

void WriteReportFooter(std::string& report, const RunSummary& summary) {
  WriteText(report, summary.stamp);
  WriteText(report, summary.countsText);
  WriteText(report, " (");
  // Five columns wide while the value fits, as in " 97.8"; 1247.5 needs four integer places and
  // comes out as "%1247.5 ", which widens the line.
  WriteText(report, UsingFormat("###.#", summary.percent));
  WriteText(report, "%)");
  EndLine(report);
  WriteText(report, summary.loggersText);
  WriteText(report, summary.unprocessedText);
  EndLine(report);
}

}  // namespace dxtally::report
