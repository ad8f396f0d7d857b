#include "report/run_summary.h"

#include <array>
#include <string_view>

#include "base/number_text.h"
#include "base/single.h"
#include "report/text_output.h"
#include "report/using_format.h"

namespace dxtally::report {
namespace {

struct MonthName {
  std::string_view number;
  std::string_view name;
};

constexpr std::array<MonthName, 12> kMonthNameTable = {{
    {"01", "Ene"},
    {"02", "Feb"},
    {"03", "Mar"},
    {"04", "Abr"},
    {"05", "May"},
    {"06", "Jun"},
    {"07", "Jul"},
    {"08", "Ago"},
    {"09", "Sep"},
    {"10", "Oct"},
    {"11", "Nov"},
    {"12", "Dic"},
}};

// `value` as exactly `width` digits with leading zeros (higher digits dropped).
std::string Digits(int value, int width) {
  std::string text(static_cast<std::size_t>(width), '0');
  auto v = static_cast<unsigned>(value < 0 ? -value : value);
  for (int i = width - 1; i >= 0; --i, v /= 10) text[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  return text;
}

std::string_view MonthNameOf(std::string_view monthNumber) {
  for (const MonthName& month : kMonthNameTable) {
    if (month.number == monthNumber) return month.name;
  }
  return monthNumber;  // the clock gives no month outside the table
}

}  // namespace

std::string DateText(const host::LocalTime& now) {
  return Digits(now.month, 2) + "-" + Digits(now.day, 2) + "-" + Digits(now.year, 4);
}

std::string TimeText(const host::LocalTime& now) {
  return Digits(now.hour, 2) + ":" + Digits(now.minute, 2) + ":" + Digits(now.second, 2);
}

std::string ReportStamp(const host::LocalTime& now) {
  std::string stamp = "Data: ";
  stamp += Digits(now.day, 2);
  stamp += '-';
  stamp += MonthNameOf(Digits(now.month, 2));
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
  summary.percent = base::ToSingle(100.0 * static_cast<double>(previousCount) / static_cast<double>(spotCount));
  summary.stamp = ReportStamp(now);
  summary.countsText =
      "Z     #DX:" + base::NumberText(spotCount) + "   #DX anteriores:" + base::NumberText(previousCount);
  summary.loggersText = "DX Loggers:" + base::NumberText(spotterCount);
  summary.unprocessedText = "     DX no procesados:" + base::NumberText(unprocessedCount);
  return summary;
}

void WriteReportFooter(host::TextFile& file, const RunSummary& summary) {
  WriteText(file, summary.stamp);
  WriteText(file, summary.countsText);
  WriteText(file, " (");
  WriteText(file, UsingFormat("###.#", summary.percent));
  WriteText(file, "%)");
  EndLine(file);
  WriteText(file, summary.loggersText);
  WriteText(file, summary.unprocessedText);
  EndLine(file);
}

}  // namespace dxtally::report
