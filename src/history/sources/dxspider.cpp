/*
 * Turns one '^'-separated line into a Spot. ReadDxSpiderLine cuts five fields off the front, then
 * checks frequency, DX call, time and spotter in that order, and the first rule that fails ends
 * the line with its reason. The comment has no rule, so it cannot reject a line. Fields stay views
 * into the caller's line until they are converted or copied into the Spot.
 */
#include "history/sources/dxspider.h"

#include "history/sources/fields.h"

namespace dxtally::history::sources {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The next '^'-separated field of `rest`, which loses it and its separator.
// False when no field is left.
bool NextField(std::string_view& rest, bool& more, std::string_view& field) {
  // `more` tells a last empty field from no field: "a^" gives "a", then "", and only then false.
  if (!more) return false;
  // Fields are short: a loop beats a search call for each.
  std::size_t caret = 0;
  while (caret < rest.size() && rest[caret] != '^') ++caret;
  if (caret == rest.size()) {
    field = rest;
    more = false;
  } else {
    field = rest.substr(0, caret);
    rest.remove_prefix(caret + 1);
  }
  return true;
}

}  // namespace

void UnescapeComment(std::string_view text, std::string& comment) {
  // Most comments hold no escape: taken whole.
  std::size_t first = 0;
  while (first < text.size() && text[first] != '%') ++first;
  comment.assign(text.substr(0, first));
  for (std::size_t i = first; i < text.size(); ++i) {
    // Both digits must lie inside the text: in "50%" the '%' is at 2 and 4 < 3 fails, so it is
    // kept.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // "%5E" gives 5 * 16 + 14 = 94, the byte '^'.
        comment.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    comment.push_back(text[i]);
  }
}

LineResult ReadDxSpiderLine(std::string_view line, std::int64_t now, Spot& spot) {
  if (TrimBlanks(line).empty()) return kSkippedLine;
  std::string_view rest = line;
  bool more = true;
  std::string_view frequency;
  std::string_view dx;
  std::string_view time;
  std::string_view comment;
  std::string_view spotter;
  if (!NextField(rest, more, frequency) || !NextField(rest, more, dx) || !NextField(rest, more, time) ||
      !NextField(rest, more, comment) || !NextField(rest, more, spotter)) {
    return RejectedLine("missing field");
  }
  // Fields are written as they pass, so a rejected line can leave `spot` partly overwritten.
  if (const char* reason = TakeFrequency(frequency, spot.frequency)) return RejectedLine(reason);
  if (const char* reason = TakeCall(dx, spot.dx, "empty DX call", "DX call holds a byte outside A-Z a-z 0-9 / - #")) {
    return RejectedLine(reason);
  }
  std::int64_t seconds = 0;
  // TakeInteger takes digits only, so blanks around the time must go first.
  if (!TakeInteger(TrimBlanks(time), seconds)) return RejectedLine("time is not a number of seconds");
  if (const char* reason = CheckTime(seconds, now)) return RejectedLine(reason);
  spot.time = seconds;
  if (const char* reason = TakeCall(spotter, spot.spotter, "empty spotter call",
                                    "spotter call holds a byte outside A-Z a-z 0-9 / - #")) {
    return RejectedLine(reason);
  }
  // Unescaped only after the split: a "%5E" undone earlier would add a separator and shift the
  // spotter.
  UnescapeComment(comment, spot.comment);
  // This format gives no mode; clearing drops one left in a reused Spot.
  spot.sourceMode.clear();
  spot.format = SourceFormat::kDxSpider;
  return kSpotLine;
}

}  // namespace dxtally::history::sources
