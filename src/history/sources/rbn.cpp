/*
 * Turns one CSV row into a Spot. ReadRbnLine drops lines that hold no spot, SplitFields cuts the
 * others into one view per column, and the shared field rules check spotter, frequency, DX call
 * and date in that order, the first failure giving the reason. The views point into the caller's
 * line or into per-thread buffers that the next split on that thread reuses, so what is kept must
 * be copied into the Spot. Signal and speed are not checked, only joined into the comment.
 */
#include "history/sources/rbn.h"

#include <array>

#include "history/sources/fields.h"
#include "history/sources/telnet.h"

namespace dxtally::history::sources {
namespace {

// These index the split fields, so their order must be the order of the columns in the file.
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

// The length test comes first because front() and back() need a non-empty view.
bool IsRowCount(std::string_view line) {
  return line.size() >= 3 && line.front() == '(' && line.back() == ')' && line.find(" row") != std::string_view::npos;
}

// Splits a line into at most kColumnCount fields as RFC 4180 says: a field in
// double quotes may hold commas, and "" inside it stands for one quote.
// Returns the number of fields, or 0 with `reason` set for a broken quote.
std::size_t SplitFields(std::string_view line, std::array<std::string_view, kColumnCount>& fields,
                        const char*& reason) {
  // Only a field with "" inside needs bytes of its own; reused from line to line.
  static thread_local std::array<std::string, kColumnCount> unquoted;
  std::size_t count = 0;
  std::size_t at = 0;
  // Fields after the thirteenth are ignored.
  while (count < kColumnCount) {
    std::size_t next = 0;
    if (at < line.size() && line[at] == '"') {
      std::size_t close = at + 1;
      bool doubled = false;
      while (true) {
        close = line.find('"', close);
        if (close == std::string_view::npos) {
          reason = "a quoted field without its closing quote";
          return 0;
        }
        // A quote followed by another is a pair inside the field: step over both and search on.
        // The first quote without a partner closes the field.
        if (close + 1 < line.size() && line[close + 1] == '"') {
          doubled = true;
          close += 2;
          continue;
        }
        break;
      }
      const std::string_view inner = line.substr(at + 1, close - at - 1);
      if (doubled) {
        std::string& field = unquoted[count];
        field.clear();
        for (std::size_t i = 0; i < inner.size(); ++i) {
          field.push_back(inner[i]);
          // Each quote in `inner` starts a pair, so its partner is skipped: U,A""9 becomes U,A"9.
          if (inner[i] == '"') ++i;
        }
        // Each column has its own buffer, so filling a later one leaves this view valid.
        fields[count++] = field;
      } else {
        fields[count++] = inner;
      }
      next = close + 1;
      if (next < line.size() && line[next] != ',') {
        reason = "a byte after a quoted field's closing quote";
        return 0;
      }
    } else {
      next = line.find(',', at);
      fields[count++] = line.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    }
    // After a comma that ends the line, `next` is still inside it, so one more pass adds the empty
    // last field.
    if (next == std::string_view::npos || next >= line.size()) break;
    at = next + 1;
  }
  return count;
}

}  // namespace

LineResult ReadRbnLine(std::string_view line, std::int64_t now, Spot& spot) {
  // TrimBlanks keeps a '\r', and after a closing quote it would count as a stray byte.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || IsRowCount(trimmed) || trimmed.starts_with("callsign,")) return kSkippedLine;
  std::array<std::string_view, kColumnCount> fields{};
  const char* broken = nullptr;
  const std::size_t count = SplitFields(line, fields, broken);
  if (broken != nullptr) return RejectedLine(broken);
  // A header in quotes passes the prefix test above and is known only once its quotes are gone.
  if (fields[kCallsign] == "callsign") return kSkippedLine;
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
  // The length shuts out other stamps, such as the 20 bytes of 2026-03-01T00:14:07Z.
  if (date.size() != 19 || ParseIsoStamp(date, time) != date.size()) {
    return RejectedLine("date is not YYYY-MM-DD HH:MM:SS");
  }
  if (const char* reason = CheckTime(time, now)) return RejectedLine(reason);
  spot.time = time;
  // Empty for a row of 12 fields, since the array starts with empty views.
  const std::string_view txMode = TrimBlanks(fields[kTxMode]);
  const std::string_view mode = TrimBlanks(fields[kMode]);
  spot.comment.clear();
  const std::string_view db = TrimBlanks(fields[kDb]);
  if (!db.empty()) spot.comment.append(db).append(" dB");
  const std::string_view speed = TrimBlanks(fields[kSpeed]);
  if (!speed.empty()) {
    // The blank goes only between two parts: speed 22 without a signal gives "22 WPM".
    if (!spot.comment.empty()) spot.comment.push_back(' ');
    spot.comment.append(speed).append(txMode == "RTTY" ? " BPS" : " WPM");
  }
  // The mode column decides first: a beacon's row has a tx_mode such as CW too.
  if (mode == "BEACON" || mode == "NCDXF B") {
    spot.sourceMode = "BEACON";
  } else {
    spot.sourceMode.assign(txMode);
  }
  spot.format = SourceFormat::kRbn;
  return kSpotLine;
}

}  // namespace dxtally::history::sources
