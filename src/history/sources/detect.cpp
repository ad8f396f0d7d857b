/*
 * Names a file's format from its opening text. Lines are cut off the front of head one at a time,
 * and the first that fits a format decides.
 */
#include "history/sources/detect.h"

#include "history/sources/fields.h"

namespace dxtally::history::sources {

std::optional<SourceFormat> DetectFormat(std::string_view head) {
  for (int count = 0; count < kDetectionLines && !head.empty(); ++count) {
    const auto end = head.find('\n');
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines still use up one of the lines looked at.
    if (TrimBlanks(line).empty()) continue;
    if (line.starts_with("callsign,de_pfx,")) return SourceFormat::kRbn;
    // A DXSpider line: at least five '^' fields, a frequency first.
    if (const auto caret = line.find('^'); caret != std::string_view::npos) {
      double frequency = 0;
      std::size_t carets = 0;
      for (const char c : line) carets += c == '^' ? 1 : 0;
      // Four carets make five fields. The frequency test keeps out other '^' records, such as one
      // starting with "TOTALS".
      if (carets >= 4 && TakeFrequency(line.substr(0, caret), frequency) == nullptr) return SourceFormat::kDxSpider;
    }
    if (line.find("DX de ") != std::string_view::npos) return SourceFormat::kTelnet;
  }
  return std::nullopt;
}

}  // namespace dxtally::history::sources
