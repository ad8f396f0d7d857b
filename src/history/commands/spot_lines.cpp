#include "history/commands/spot_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/text_encoding.h"
#include "history/commands/spot_lines_fields.h"

namespace dxtally::history::commands {
namespace {

// A line is written straight into the output: room is made first for the
// longest it can be, then the output is cut to what was written. No byte of
// a field grows to more than six (a control byte escaped for JSON).
constexpr std::size_t kGrowth = 6;
// Everything but the fields' own bytes: names, separators, padding, numbers
// (a frequency's shortest form can be over 300 digits).
constexpr std::size_t kFixedRoom = 768;

bool IsAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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

// `start` .. `at` padded with blanks to `width`, then one blank.
char* Pad(const char* start, char* at, std::size_t width) {
  while (static_cast<std::size_t>(at - start) < width) *at++ = ' ';
  *at++ = ' ';
  return at;
}

char* PutPadded(char* at, std::string_view text, std::size_t width) { return Pad(at, Put(at, text), width); }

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
  // A spot of no mode says so in words, as every view and export does.
  const std::string_view mode = spot.mode == Mode::kNone ? std::string_view("none") : plan::ModeName(spot.mode);
  const std::string_view spotter = SpotterText(spot, spotterScratch);
  const std::string_view comment = Utf8Text(spot.comment, commentScratch);
  // CSV has always kept the file's name as it is; JSON holds UTF-8 only.
  const std::string_view source = style == SpotStyle::kJson ? Utf8Text(spot.source, sourceScratch) : spot.source;
  const std::size_t room = kFixedRoom + kGrowth * (band.size() + mode.size() + spot.dx.size() + spotter.size() +
                                                   comment.size() + source.size());
  const std::size_t start = out.size();
  out.resize(start + room);
  char* const at = out.data() + start;
  char* end = style == SpotStyle::kTable ? PutTableLine(at, spot, band, mode, spotter, comment)
              : style == SpotStyle::kCsv ? PutCsvLine(at, spot, band, mode, spotter, comment, source)
                                         : PutJsonLine(at, spot, band, mode, spotter, comment, source);
  *end++ = '\n';
  out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace dxtally::history::commands
