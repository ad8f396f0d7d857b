#include "history/sources/telnet.h"

#include <algorithm>
#include <array>

#include "history/sources/fields.h"

namespace dxtally::history::sources {
namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerMinute = 60;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `count` digits at `at`, or -1 where they are not all digits.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// What each byte is to a telnet line, so that a spot line is read in one
// pass, a byte at a time, through this table: blanks end words, the bytes a
// cleaning removes are noted as they pass, and a call's byte is its upper
// case (0 for a byte no call holds).
enum ByteKind : std::uint8_t { kOther = 0, kBlankByte = 1, kRemoved = 2 };

struct ByteTable {
  std::array<std::uint8_t, 256> kind{};
  std::array<char, 256> call{};
};

constexpr ByteTable kBytes = [] {
  ByteTable table;
  table.kind[' '] = kBlankByte;
  table.kind['\t'] = kBlankByte;
  table.kind['\x07'] = kRemoved;
  table.kind['\x1b'] = kRemoved;
  table.kind['\r'] = kRemoved;
  for (int c = 'A'; c <= 'Z'; ++c) table.call[static_cast<std::size_t>(c)] = static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table.call[static_cast<std::size_t>(c)] = static_cast<char>(c - 'a' + 'A');
  for (int c = '0'; c <= '9'; ++c) table.call[static_cast<std::size_t>(c)] = static_cast<char>(c);
  for (const char c : {'/', '-', '#'}) table.call[static_cast<unsigned char>(c)] = c;
  return table;
}();

std::uint8_t KindOf(char c) { return kBytes.kind[static_cast<unsigned char>(c)]; }
char CallByte(char c) { return kBytes.call[static_cast<unsigned char>(c)]; }
bool IsBlank(char c) { return KindOf(c) == kBlankByte; }

bool HasRemovedBytes(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return KindOf(c) == kRemoved; });
}

// Removes BEL bytes, carriage returns and ANSI escape sequences (ESC '[' ...
// final byte, or ESC and one byte).
std::string_view Clean(std::string_view line, std::string& scratch) {
  scratch.clear();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\x07' || c == '\r') continue;
    if (c == '\x1b') {
      if (i + 1 < line.size() && line[i + 1] == '[') {
        i += 2;
        while (i < line.size() && !(line[i] >= '@' && line[i] <= '~')) ++i;
      } else {
        ++i;
      }
      continue;
    }
    scratch.push_back(c);
  }
  return scratch;
}

// The second of the day of an HHMMZ word, or -1.
int TimeWord(std::string_view word) {
  if (word.size() != 5 || (word[4] != 'Z' && word[4] != 'z')) return -1;
  const int hour = Digits(word, 0, 2);
  const int minute = Digits(word, 2, 2);
  if (hour < 0 || minute < 0 || hour > 23 || minute > 59) return -1;
  return hour * 3600 + minute * 60;
}

// The date and time of a cluster prompt ("N0CALL de NODE 15-Dec-2025 14:48Z >"
// or "... 1-Mar-2026 0333Z dxspider >"), or kNoTime for any other line.
std::int64_t PromptTime(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed.back() != '>' || trimmed.find(" de ") == std::string_view::npos) return kNoTime;
  static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t dash = trimmed.find('-'); dash != std::string_view::npos; dash = trimmed.find('-', dash + 1)) {
    if (dash == 0 || dash + 10 > trimmed.size() || trimmed[dash + 4] != '-') continue;
    std::size_t dayStart = dash;
    while (dayStart > 0 && IsDigit(trimmed[dayStart - 1])) --dayStart;
    if (dash - dayStart < 1 || dash - dayStart > 2) continue;
    const int day = Digits(trimmed, dayStart, dash - dayStart);
    unsigned month = 0;
    for (unsigned m = 0; m < kMonths.size(); ++m) {
      if (trimmed.substr(dash + 1, 3) == kMonths[m]) month = m + 1;
    }
    const int year = Digits(trimmed, dash + 5, 4);
    if (month == 0 || year < 0 || day < 1 || !utc::IsDate(year, month, static_cast<unsigned>(day))) continue;
    std::size_t at = dash + 9;
    while (at < trimmed.size() && IsBlank(trimmed[at])) ++at;
    std::string_view rest = trimmed.substr(at);
    int hour = Digits(rest, 0, 2);
    int minute = -1;
    if (rest.size() >= 6 && rest[2] == ':') {
      minute = Digits(rest, 3, 2);
      rest.remove_prefix(5);
    } else {
      minute = Digits(rest, 2, 2);
      rest.remove_prefix(rest.size() >= 4 ? 4 : rest.size());
    }
    if (hour < 0 || minute < 0 || hour > 23 || minute > 59 || rest.empty() || (rest[0] != 'Z' && rest[0] != 'z')) {
      continue;
    }
    return DayStart(year, month, static_cast<unsigned>(day)) + hour * kSecondsPerHour + minute * kSecondsPerMinute;
  }
  return kNoTime;
}

// A call word as the history keeps it, upper case; the reasons as TakeCall
// gives them (the word holds no blank).
const char* TakeCallWord(const char* from, const char* to, std::string& call, const char* emptyReason,
                         const char* byteReason) {
  if (from == to) return emptyReason;
  call.resize(static_cast<std::size_t>(to - from));
  char* out = call.data();
  for (const char* at = from; at != to; ++at) {
    const char kept = CallByte(*at);
    if (kept == 0) return byteReason;
    *out++ = kept;
  }
  return nullptr;
}

const char* SkipBlanks(const char* at, const char* end) {
  while (at != end && IsBlank(*at)) ++at;
  return at;
}

const char* WordEnd(const char* at, const char* end, std::uint8_t& kinds) {
  while (at != end) {
    const std::uint8_t kind = KindOf(*at);
    if (kind == kBlankByte) break;
    kinds |= kind;
    ++at;
  }
  return at;
}

// What follows "DX de ": SPOTTER: FREQ DXCALL COMMENT HHMMZ [more], read
// forwards once. `kinds` gathers the kinds of the bytes passed, so that the
// caller knows whether the line needed cleaning.
LineResult ReadSpotFields(std::string_view text, Spot& spot, std::int32_t& secondOfDay, std::uint8_t& kinds) {
  const char* at = text.data();
  const char* const end = at + text.size();
  const char* colon = at;
  while (colon != end && *colon != ':') kinds |= KindOf(*colon++);
  if (colon == end) return RejectedLine("no ':' after the spotter call");
  if (const char* reason = TakeCall(std::string_view(at, static_cast<std::size_t>(colon - at)), spot.spotter,
                                    "empty spotter call", "spotter call holds a byte outside A-Z a-z 0-9 / - #")) {
    return RejectedLine(reason);
  }
  at = SkipBlanks(colon + 1, end);
  const char* wordEnd = WordEnd(at, end, kinds);
  if (at == wordEnd) return RejectedLine("missing field");
  if (const char* reason =
          TakeFrequency(std::string_view(at, static_cast<std::size_t>(wordEnd - at)), spot.frequency)) {
    return RejectedLine(reason);
  }
  at = SkipBlanks(wordEnd, end);
  wordEnd = WordEnd(at, end, kinds);
  if (const char* reason =
          TakeCallWord(at, wordEnd, spot.dx, "empty DX call", "DX call holds a byte outside A-Z a-z 0-9 / - #")) {
    return RejectedLine(reason);
  }
  // The time is the last HHMMZ word; a locator or a state may follow it. The
  // comment is what lies between the DX call and the time, trimmed.
  const char* commentStart = nullptr;
  const char* commentEnd = nullptr;
  const char* previousEnd = nullptr;
  bool timed = false;
  for (at = SkipBlanks(wordEnd, end); at != end; at = SkipBlanks(wordEnd, end)) {
    wordEnd = WordEnd(at, end, kinds);
    if (commentStart == nullptr) commentStart = at;
    const int second = TimeWord(std::string_view(at, static_cast<std::size_t>(wordEnd - at)));
    if (second >= 0) {
      timed = true;
      secondOfDay = second;
      commentEnd = previousEnd == nullptr ? commentStart : previousEnd;
    }
    previousEnd = wordEnd;
  }
  if (!timed) return RejectedLine("no HHMMZ time");
  spot.comment.assign(commentStart, commentEnd);
  spot.sourceMode.clear();
  spot.format = SourceFormat::kTelnet;
  return kSpotLine;
}

// Reads a line as it stands. False where it holds a byte that cleaning
// removes, and then what it gave does not count.
bool ReadAsItStands(std::string_view text, Spot& spot, TelnetLine& result) {
  result = TelnetLine{};
  std::int64_t stamp = 0;
  // A stamp's bytes are digits and its signs: none is one that cleaning removes.
  if (const std::size_t taken = ParseIsoStamp(text, stamp)) {
    result.anchor = stamp;
    text = TrimBlanks(text.substr(taken));
  }
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (text.substr(start, 6) == "DX de ") {
    std::uint8_t kinds = 0;
    result.result = ReadSpotFields(text.substr(start + 6), spot, result.secondOfDay, kinds);
    // A spot's read passed every byte after "DX de "; a rejected one may not have.
    if (result.result.kind == LineKind::kSpot) return (kinds & kRemoved) == 0;
    return !HasRemovedBytes(text);
  }
  if (HasRemovedBytes(text)) return false;
  if (result.anchor == kNoTime) result.anchor = PromptTime(text);
  result.result = kSkippedLine;
  return true;
}

}  // namespace

std::size_t ParseIsoStamp(std::string_view text, std::int64_t& time) {
  const int year = Digits(text, 0, 4);
  if (year < 0 || text.size() < 16 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
      text[13] != ':') {
    return 0;
  }
  const int month = Digits(text, 5, 2);
  const int day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2);
  const int minute = Digits(text, 14, 2);
  if (month < 1 || day < 1 || !utc::IsDate(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return 0;
  std::size_t at = 16;
  int second = 0;
  if (at < text.size() && text[at] == ':') {
    second = Digits(text, at + 1, 2);
    if (second < 0 || second > 60) return 0;
    at += 3;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      ++at;
      while (at < text.size() && IsDigit(text[at])) ++at;
    }
  }
  std::int64_t offset = 0;
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int offsetHours = Digits(text, at + 1, 2);
    if (offsetHours < 0) return 0;
    std::size_t next = at + 3;
    int offsetMinutes = 0;
    if (next < text.size() && text[next] == ':') ++next;
    if (Digits(text, next, 2) >= 0) {
      offsetMinutes = Digits(text, next, 2);
      next += 2;
    }
    offset = (text[at] == '-' ? -1 : 1) * (offsetHours * kSecondsPerHour + offsetMinutes * kSecondsPerMinute);
    at = next;
  }
  if (at < text.size() && !IsBlank(text[at])) return 0;
  time = DayStart(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + hour * kSecondsPerHour +
         minute * kSecondsPerMinute + second - offset;
  return at;
}

std::int64_t DateNearest(std::int64_t reference, std::int32_t secondOfDay) {
  std::int64_t day = reference / kSecondsPerDay * kSecondsPerDay;
  if (reference < 0 && reference % kSecondsPerDay != 0) day -= kSecondsPerDay;
  std::int64_t best = day - kSecondsPerDay + secondOfDay;
  for (const std::int64_t candidate : {day + secondOfDay, day + kSecondsPerDay + secondOfDay}) {
    const std::int64_t bestDistance = best > reference ? best - reference : reference - best;
    const std::int64_t distance = candidate > reference ? candidate - reference : reference - candidate;
    if (distance < bestDistance) best = candidate;
  }
  return best;
}

std::int64_t DateAtOrBefore(std::int64_t reference, std::int32_t secondOfDay) {
  std::int64_t day = reference / kSecondsPerDay * kSecondsPerDay;
  if (reference < 0 && reference % kSecondsPerDay != 0) day -= kSecondsPerDay;
  const std::int64_t sameDay = day + secondOfDay;
  return sameDay <= reference ? sameDay : sameDay - kSecondsPerDay;
}

TelnetLine ReadTelnetLine(std::string_view line, std::string& scratch, Spot& spot) {
  TelnetLine result;
  // Almost every line holds no BEL, carriage return or escape sequence: it is
  // read as it stands, and only the others are cleaned and read again.
  if (ReadAsItStands(line, spot, result)) return result;
  ReadAsItStands(Clean(line, scratch), spot, result);
  return result;
}

}  // namespace dxtally::history::sources
