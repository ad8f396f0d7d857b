#include "history/commands/spot_lines.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/text_encoding.h"

namespace dxtally::history::commands {
namespace {

// A line is written straight into the output: room is made first for the
// longest it can be, then the output is cut to what was written. No byte of
// a field grows to more than six (a control byte escaped for JSON).
constexpr std::size_t kGrowth = 6;
// Everything but the fields' own bytes: names, separators, padding, numbers
// (a frequency's shortest form can be over 300 digits).
constexpr std::size_t kFixedRoom = 768;

constexpr char kHexDigits[] = "0123456789abcdef";

char* Put(char* at, std::string_view text) {
  for (const char c : text) *at++ = c;
  return at;
}

char* PutDigits(char* at, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + width;
}

char* PutUnsigned(char* at, std::uint64_t value) { return std::to_chars(at, at + 20, value).ptr; }

// The civil date of a day since 1970-01-01 (proleptic Gregorian).
void CivilDate(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// "2026-03-01T00:14:00Z", the year as printf's "%04d" writes it.
char* PutTime(char* at, std::int64_t time) {
  std::int64_t days = time / 86400;
  std::int64_t second = time % 86400;
  if (second < 0) {
    second += 86400;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilDate(days, year, month, day);
  if (year >= 0 && year <= 9999) {
    at = PutDigits(at, static_cast<unsigned>(year), 4);
  } else {
    // Far outside any spot's years: the sign counts in the four places.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, year).ptr;
    const char* first = digits;
    if (year < 0) *at++ = *first++;
    for (auto width = end - digits; width < 4; ++width) *at++ = '0';
    at = Put(at, std::string_view(first, static_cast<std::size_t>(end - first)));
  }
  *at++ = '-';
  at = PutDigits(at, month, 2);
  *at++ = '-';
  at = PutDigits(at, day, 2);
  *at++ = 'T';
  const auto seconds = static_cast<unsigned>(second);
  at = PutDigits(at, seconds / 3600, 2);
  *at++ = ':';
  at = PutDigits(at, seconds / 60 % 60, 2);
  *at++ = ':';
  at = PutDigits(at, seconds % 60, 2);
  *at++ = 'Z';
  return at;
}

// The table's time: the first sixteen bytes of the full one, a blank for its
// 'T' ("2026-03-01 00:14").
char* PutTableTime(char* at, std::int64_t time) {
  PutTime(at, time);
  at[10] = ' ';
  return at + 16;
}

// The shortest decimal that reads back as `frequency`. Most frequencies have
// one decimal at most, and then that is it: tenths below 2^53 are far apart
// next to a double's spacing, so the nearest double of n/10 is the frequency
// only for that one n.
char* PutFrequency(char* at, double frequency) {
  if (frequency > 0.0 && frequency < 1e12) {
    const double tenths = std::nearbyint(frequency * 10.0);
    const auto whole = static_cast<std::uint64_t>(tenths);
    if (static_cast<double>(whole) / 10.0 == frequency) {
      at = PutUnsigned(at, whole / 10);
      if (whole % 10 != 0) {
        *at++ = '.';
        *at++ = static_cast<char>('0' + whole % 10);
      }
      return at;
    }
  }
  return std::to_chars(at, at + 400, frequency, std::chars_format::fixed).ptr;
}

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The spotter as UTF-8: a node's dx.dat holds code page 437, the other
// sources ASCII calls. `scratch` lives across lines.
std::string_view SpotterText(const Spot& spot, std::string& scratch) {
  if (spot.format != SourceFormat::kNodeDatabase || IsAscii(spot.spotter)) return spot.spotter;
  scratch.clear();
  base::AppendUtf8FromCodePage437(scratch, spot.spotter);
  return scratch;
}

// Bytes as UTF-8, a byte that is not part of a sequence taken as Latin-1.
std::string_view Utf8Text(std::string_view bytes, std::string& scratch) {
  if (IsAscii(bytes)) return bytes;
  scratch.clear();
  base::AppendUtf8(scratch, bytes);
  return scratch;
}

// Control characters escaped, as the node run's messages show them, so that
// none reaches the terminal as it is.
char* PutPrintable(char* at, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      *at++ = c;
    } else if (c == '\n') {
      at = Put(at, "\\n");
    } else if (c == '\r') {
      at = Put(at, "\\r");
    } else if (c == '\t') {
      at = Put(at, "\\t");
    } else {
      at = Put(at, "\\x");
      *at++ = kHexDigits[byte >> 4];
      *at++ = kHexDigits[byte & 0xF];
    }
  }
  return at;
}

// `start` .. `at` padded with blanks to `width`, then one blank.
char* Pad(char* start, char* at, std::size_t width) {
  while (static_cast<std::size_t>(at - start) < width) *at++ = ' ';
  *at++ = ' ';
  return at;
}

char* PutPadded(char* at, std::string_view text, std::size_t width) { return Pad(at, Put(at, text), width); }

char* PutJsonString(char* at, std::string_view utf8) {
  *at++ = '"';
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *at++ = '\\';
      *at++ = c;
    } else if (byte < 0x20) {
      at = Put(at, "\\u00");
      *at++ = kHexDigits[byte >> 4];
      *at++ = kHexDigits[byte & 0xF];
    } else {
      *at++ = c;
    }
  }
  *at++ = '"';
  return at;
}

bool NeedsCsvQuotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

char* PutCsvField(char* at, std::string_view utf8) {
  if (!NeedsCsvQuotes(utf8)) return Put(at, utf8);
  *at++ = '"';
  for (const char c : utf8) {
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  return at;
}

// "FILE:LINE" of a text source, "FILE@OFFSET" of a dx.dat record.
char* PutPosition(char* at, std::string_view source, const Spot& spot) {
  at = Put(at, source);
  *at++ = spot.format == SourceFormat::kNodeDatabase ? '@' : ':';
  return PutUnsigned(at, spot.position);
}

// Where the position's own bytes can hold a comma or a quote: the CSV field
// is written in place, then quoted when it has to be.
char* PutCsvPosition(char* at, std::string_view source, const Spot& spot) {
  if (!NeedsCsvQuotes(source)) return PutPosition(at, source, spot);
  at = PutCsvField(at, source);
  --at;  // the closing quote goes after the number
  *at++ = spot.format == SourceFormat::kNodeDatabase ? '@' : ':';
  at = PutUnsigned(at, spot.position);
  *at++ = '"';
  return at;
}

char* PutTableLine(char* at, const Spot& spot, std::string_view band, std::string_view mode, std::string_view spotter,
                   std::string_view comment) {
  char* const lineStart = at;
  if (spot.time == kNoTime) {
    at = PutPadded(at, "-", 17);
  } else {
    at = Pad(at, PutTableTime(at, spot.time), 17);
  }
  // Right-aligned to ten, with at least one decimal.
  char digits[420];
  char* end = PutFrequency(digits, spot.frequency);
  bool point = false;
  for (const char* c = digits; c != end; ++c) point = point || *c == '.';
  if (!point) end = Put(end, ".0");
  for (auto width = end - digits; width < 10; ++width) *at++ = ' ';
  at = Put(at, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  *at++ = ' ';
  at = PutPadded(at, spot.dx.empty() ? "-" : spot.dx, 12);
  at = Pad(at, PutPrintable(at, spotter), 12);
  at = PutPadded(at, band, 6);
  at = PutPadded(at, mode.empty() ? "-" : mode, 7);
  at = PutPadded(at, spot.skimmer ? "skimmer" : "", 7);
  at = PutPrintable(at, comment);
  while (at != lineStart && at[-1] == ' ') --at;
  return at;
}

char* PutCsvLine(char* at, const Spot& spot, std::string_view band, std::string_view mode, std::string_view spotter,
                 std::string_view comment, std::string_view source) {
  if (spot.time != kNoTime) at = PutTime(at, spot.time);
  *at++ = ',';
  at = PutFrequency(at, spot.frequency);
  *at++ = ',';
  at = PutCsvField(at, spot.dx);
  *at++ = ',';
  at = PutCsvField(at, spotter);
  *at++ = ',';
  at = PutCsvField(at, comment);
  *at++ = ',';
  at = Put(at, band);
  *at++ = ',';
  at = Put(at, mode);
  *at++ = ',';
  at = Put(at, spot.skimmer ? "yes," : "no,");
  return PutCsvPosition(at, source, spot);
}

char* PutJsonLine(char* at, const Spot& spot, std::string_view band, std::string_view mode, std::string_view spotter,
                  std::string_view comment, std::string_view source) {
  at = Put(at, "{\"time\":");
  if (spot.time == kNoTime) {
    at = Put(at, "null");
  } else {
    *at++ = '"';
    at = PutTime(at, spot.time);
    *at++ = '"';
  }
  at = Put(at, ",\"frequency\":");
  at = PutFrequency(at, spot.frequency);
  at = Put(at, ",\"dx\":");
  at = PutJsonString(at, spot.dx);
  at = Put(at, ",\"spotter\":");
  at = PutJsonString(at, spotter);
  at = Put(at, ",\"comment\":");
  at = PutJsonString(at, comment);
  at = Put(at, ",\"band\":");
  at = PutJsonString(at, band);
  at = Put(at, ",\"mode\":");
  at = mode.empty() ? Put(at, "null") : PutJsonString(at, mode);
  at = Put(at, spot.skimmer ? ",\"skimmer\":true" : ",\"skimmer\":false");
  at = Put(at, ",\"source\":");
  // The number needs no escaping; only the file's name may.
  at = PutJsonString(at, source);
  --at;
  *at++ = spot.format == SourceFormat::kNodeDatabase ? '@' : ':';
  at = PutUnsigned(at, spot.position);
  at = Put(at, "\"}");
  return at;
}

}  // namespace

void AppendSpotHeader(std::string& out, SpotStyle style) {
  switch (style) {
    case SpotStyle::kTable:
      out.append("time              frequency  dx           spotter      band   mode    skimmer comment\n");
      break;
    case SpotStyle::kCsv: out.append("time,frequency,dx,spotter,comment,band,mode,skimmer,source\n"); break;
    case SpotStyle::kJson: break;
  }
}

void AppendSpotLine(std::string& out, const Spot& spot, const plan::Plan& plan, SpotStyle style) {
  // Kept between lines, so that a line with bytes to convert allocates
  // nothing once they have grown.
  thread_local std::string spotterScratch;
  thread_local std::string commentScratch;
  thread_local std::string sourceScratch;
  const std::string_view band = plan::BandName(plan, spot.band);
  const std::string_view mode = spot.mode == Mode::kNone ? std::string_view() : plan::ModeName(spot.mode);
  const std::string_view spotter = SpotterText(spot, spotterScratch);
  const std::string_view comment = Utf8Text(spot.comment, commentScratch);
  // CSV has always kept the file's name as it is; JSON holds UTF-8 only.
  const std::string_view source = style == SpotStyle::kJson ? Utf8Text(spot.source, sourceScratch) : spot.source;
  const std::size_t room = kFixedRoom + kGrowth * (band.size() + mode.size() + spot.dx.size() + spotter.size() +
                                                   comment.size() + source.size());
  const std::size_t start = out.size();
  out.resize(start + room);
  char* const at = out.data() + start;
  char* end = at;
  switch (style) {
    case SpotStyle::kTable: end = PutTableLine(at, spot, band, mode, spotter, comment); break;
    case SpotStyle::kCsv: end = PutCsvLine(at, spot, band, mode, spotter, comment, source); break;
    case SpotStyle::kJson: end = PutJsonLine(at, spot, band, mode, spotter, comment, source); break;
  }
  *end++ = '\n';
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace dxtally::history::commands
