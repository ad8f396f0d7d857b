#include "report/operator_log.h"

#include <cstring>

#include "base/number_text.h"
#include "report/text_output.h"
#include "report/using_format.h"

namespace dxtally::report {
namespace {

constexpr int kEntriesPerRow = 4;
constexpr std::string_view kHeader = "  INDICATIVO #       INDICATIVO #       INDICATIVO #       INDICATIVO #     ";
constexpr std::string_view kRowStart = "  ";
constexpr std::string_view kEntryGap = "       ";
constexpr UsingPicture kCountLayout = ReadPicture("###");

// Puts a ranked spotter's call and returns its end. The key's bytes are
// copied whole, a copy of fixed size that is cheaper than one of the call's
// own length; the next piece writes over what follows the call.
char* PutCall(char* out, const stats::CallKey& key) {
  std::memcpy(out, key.bytes.data(), key.bytes.size());
  return out + stats::CallText(key).size();
}

// An entry with the longest call and a count in its overflow form; the whole
// key that PutCall copies fits within it.
constexpr std::size_t kLongestEntry = stats::kMaxCallLength + kMaxOverflowLength + kEntryGap.size();
static_assert(sizeof(stats::CallKey) <= kLongestEntry);
constexpr std::size_t kLongestRow = kRowStart.size() + kEntriesPerRow * kLongestEntry + kLineEnd.size();

// What the footer adds to its four texts (the percentage, its frame and
// three line ends, with room to spare), and the longest cap line.
constexpr std::size_t kFooterLengthBeyondTexts = 32;
constexpr std::size_t kCapLineLengthBound = 64;

}  // namespace

void WriteRefusal(std::string& log, std::string_view refusalText) {
  WriteText(log, refusalText);
  EndLine(log);
}

void WriteDumpLine(std::string& log, std::string_view recordBytes) {
  const std::size_t start = log.size();
  WriteText(log, recordBytes);
  for (std::size_t i = start; i < log.size(); ++i) {
    if (static_cast<unsigned char>(log[i]) < 0x20) log[i] = ' ';
  }
  EndLine(log);
}

void WriteRanking(std::string& log, const stats::SpotterTable& ranked, const RunSummary& summary,
                  std::optional<float> spotCap) {
  // Room for the whole section at once: a log that grew row by row would
  // copy what it holds each time it outgrew its buffer.
  const int spotterCount = stats::SpotterCount(ranked);
  const auto rowCount = static_cast<std::size_t>(spotterCount + kEntriesPerRow - 1) / kEntriesPerRow;
  log.reserve(log.size() + kHeader.size() + (rowCount + 1) * kLongestRow + 2 * kRuleLine.size() +
              kFooterLengthBeyondTexts + summary.stamp.size() + summary.countsText.size() + summary.loggersText.size() +
              summary.unprocessedText.size() + kCapLineLengthBound);
  WriteText(log, kHeader);
  EndLine(log);
  WriteText(log, kRuleLine);
  EndLine(log);
  // Every row but the last ends after its fourth entry; the last row ends
  // after the last ranked spotter, and the line end before the closing rule
  // ends it in the file.
  char row[kLongestRow];
  char* out = row;
  for (int rank = 1; rank <= spotterCount; ++rank) {
    if ((rank - 1) % kEntriesPerRow == 0) {
      if (rank > 1) {
        out = PutText(out, kLineEnd);
        WriteText(log, row, out);
        out = row;
      }
      out = PutText(out, kRowStart);
    }
    const auto slot = static_cast<std::size_t>(rank);
    out = PutCall(out, ranked.calls[slot]);
    out = PutUsingFormat(out, kCountLayout, ranked.counts[slot]);
    out = PutText(out, kEntryGap);
  }
  WriteText(log, row, out);
  EndLine(log);
  WriteText(log, kRuleLine);
  EndLine(log);
  WriteReportFooter(log, summary);
  if (spotCap) {
    WriteText(log, "Total #DX acotados a:");
    WriteText(log, base::NumberText(*spotCap));
    EndLine(log);
  }
}

}  // namespace dxtally::report
