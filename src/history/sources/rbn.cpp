#include "history/sources/rbn.h"

#include <array>

#include "history/sources/fields.h"
#include "history/sources/telnet.h"

namespace dxtally::history::sources {
namespace {

enum Column : std::size_t {
  kCallsign,
  kDePrefix,
  kDeContinent,
  kFrequency,
  kBand,
  kDx,
  kDxPrefix,
  kDxContinent,
  kMode,
  kDb,
  kDate,
  kSpeed,
  kTxMode,
  kColumnCount
};

bool IsRowCount(std::string_view line) {
  return line.size() >= 3 && line.front() == '(' && line.back() == ')' && line.find(" row") != std::string_view::npos;
}

}  // namespace

LineResult ReadRbnLine(std::string_view line, std::int64_t now, Spot& spot) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || IsRowCount(trimmed) || trimmed.starts_with("callsign,")) return kSkippedLine;
  std::array<std::string_view, kColumnCount> fields{};
  std::size_t count = 0;
  std::string_view rest = line;
  while (count < kColumnCount) {
    const auto comma = rest.find(',');
    fields[count++] = rest.substr(0, comma);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Without a tx_mode column a row has one field fewer.
  if (count < kTxMode) return RejectedLine("missing field");
  if (const char* reason = TakeCall(fields[kCallsign], spot.spotter, "empty spotter call",
                                    "spotter call holds a byte outside A-Z a-z 0-9 / - #")) {
    return RejectedLine(reason);
  }
  if (const char* reason = TakeFrequency(fields[kFrequency], spot.frequency)) return RejectedLine(reason);
  if (const char* reason =
          TakeCall(fields[kDx], spot.dx, "empty DX call", "DX call holds a byte outside A-Z a-z 0-9 / - #")) {
    return RejectedLine(reason);
  }
  std::int64_t time = 0;
  const std::string_view date = TrimBlanks(fields[kDate]);
  if (date.size() != 19 || ParseIsoStamp(date, time) != date.size()) {
    return RejectedLine("date is not YYYY-MM-DD HH:MM:SS");
  }
  if (const char* reason = CheckTime(time, now)) return RejectedLine(reason);
  spot.time = time;
  const std::string_view txMode = TrimBlanks(fields[kTxMode]);
  const std::string_view mode = TrimBlanks(fields[kMode]);
  spot.comment.clear();
  const std::string_view db = TrimBlanks(fields[kDb]);
  if (!db.empty()) spot.comment.append(db).append(" dB");
  const std::string_view speed = TrimBlanks(fields[kSpeed]);
  if (!speed.empty()) {
    if (!spot.comment.empty()) spot.comment.push_back(' ');
    spot.comment.append(speed).append(txMode == "RTTY" ? " BPS" : " WPM");
  }
  if (mode == "BEACON" || mode == "NCDXF B") {
    spot.sourceMode = "BEACON";
  } else {
    spot.sourceMode.assign(txMode);
  }
  spot.format = SourceFormat::kRbn;
  return kSpotLine;
}

}  // namespace dxtally::history::sources
