#include "report/operator_log.h"

#include "base/number_text.h"
#include "report/text_output.h"
#include "report/using_format.h"

namespace dxtally::report {
namespace {

constexpr int kEntriesPerRow = 4;
constexpr std::string_view kHeaderGroup = "  INDICATIVO #     ";
constexpr std::string_view kEntryGap = "       ";

}  // namespace

void WriteRefusal(host::TextFile& log, std::string_view refusalText) {
  WriteText(log, refusalText);
  EndLine(log);
}

void DumpUnprocessed(host::ByteFile& database, std::int64_t recordOffset, host::TextFile& log) {
  std::string line = data::ReadWholeRecord(database, recordOffset);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  WriteText(log, line);
  EndLine(log);
}

void WriteRanking(host::TextFile& file, const stats::SpotterTable& ranked, const RunSummary& summary,
                  const data::RecordWindow& window) {
  for (int i = 0; i < kEntriesPerRow; ++i) WriteText(file, kHeaderGroup);
  EndLine(file);
  WriteText(file, kRuleLine);
  EndLine(file);
  const int spotterCount = stats::SpotterCount(ranked);
  std::string row;
  for (int rank = 1; rank <= spotterCount; ++rank) {
    if ((rank - 1) % kEntriesPerRow == 0) {
      if (rank > 1) {
        row += "\r\n";
        WriteText(file, row);
        row.clear();
      }
      row = "  ";
    }
    std::size_t slot = static_cast<std::size_t>(rank);
    row += stats::CallText(ranked.calls[slot]);
    row += UsingFormat("###", ranked.counts[slot]);
    row += kEntryGap;
  }
  WriteText(file, row);
  WriteText(file, "\r\n" + kRuleLine);
  EndLine(file);
  WriteReportFooter(file, summary);
  if (window.spotCount == window.spotCap) {
    WriteText(file, "Total #DX acotados a:" + base::NumberText(window.spotCap));
    EndLine(file);
  }
}

}  // namespace dxtally::report
