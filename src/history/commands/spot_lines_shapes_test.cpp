// The lines of every shape a field can take, against the plain way of
// writing them: one string a field, each escaped or quoted on its own.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "base/printable.h"
#include "base/text_encoding.h"
#include "history/commands/spot_lines.h"
#include "history/plan/classify.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::commands {
namespace {

// Fixed notation without a precision gives the shortest digits that read back as the same double,
// so 7074.0 comes out as "7074" and 14025.1 as "14025.1". The largest value the test makes, 1e300,
// needs 301 digits, which the 512 bytes hold. std::to_chars writes no terminating NUL, so the
// string is built from the pointer pair.
std::string Frequency(double frequency) {
  char text[512];
  const auto result = std::to_chars(text, text + sizeof text, frequency, std::chars_format::fixed);
  return {text, result.ptr};
}

// The separating blank is added after the padding, so text longer than the column still keeps a
// gap to the next one: "40m" at width 6 takes seven bytes, and a call of fifteen bytes at width 12
// takes sixteen. Width is counted in bytes, not in characters shown.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(text.size() < width ? width - text.size() : 0, ' ') + " ";
}

std::string Json(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A tab or another control byte does not make a field quoted; a comma, a quote, CR or LF does.
std::string Csv(const std::string& utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The model the fast writer is held to: each field is first made a string of its own, then the
// style joins them. The text must be UTF-8 before it is escaped, so the conversion comes first.
std::string Expected(const Spot& spot, const plan::Plan& plan, SpotStyle style) {
  const std::string time = spot.time == kNoTime ? std::string() : utc::FormatUtcTime(spot.time);
  const std::string band(plan::BandName(plan, spot.band));
  // Two cases are kept apart: Mode::kNone prints as the word "none", while an empty mode name
  // becomes "-" in the table, null in JSON and an empty field in CSV.
  const std::string mode = spot.mode == Mode::kNone ? std::string("none") : std::string(plan::ModeName(spot.mode));
  const std::string spotter =
      spot.format == SourceFormat::kNodeDatabase ? base::Utf8FromCodePage437(spot.spotter) : spot.spotter;
  // A node record's position follows an '@', a position in the other formats a ':'.
  const std::string comment = base::AsUtf8(spot.comment);
  const std::string position = std::string(spot.source) + (spot.format == SourceFormat::kNodeDatabase ? "@" : ":") +
                               std::to_string(spot.position);
  std::string line;
  switch (style) {
    case SpotStyle::kTable: {
      std::string shown = time.empty() ? "-" : time.substr(0, 16);
      if (!time.empty()) shown[10] = ' ';
      std::string frequency = Frequency(spot.frequency);
      // The table shows at least one decimal, so whole frequencies line up with the tenths: 7074
      // becomes "7074.0".
      if (frequency.find('.') == std::string::npos) frequency += ".0";
      // The frequency is aligned to the right in ten places, "7074.0" getting four blanks in
      // front. Blanks at the line's end are then removed whatever they came from, the padding of
      // an empty skimmer column or the comment itself.
      line = Padded(shown, 17) + std::string(frequency.size() < 10 ? 10 - frequency.size() : 0, ' ') + frequency + " " +
             Padded(spot.dx.empty() ? "-" : spot.dx, 12) + Padded(base::Printable(spotter), 12) + Padded(band, 6) +
             Padded(mode.empty() ? "-" : mode, 7) + Padded(spot.skimmer ? "skimmer" : "", 7) + base::Printable(comment);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      break;
    }
    case SpotStyle::kCsv:
      line = time + "," + Frequency(spot.frequency) + "," + Csv(spot.dx) + "," + Csv(spotter) + "," + Csv(comment) +
             "," + band + "," + mode + "," + (spot.skimmer ? "yes" : "no") + "," + Csv(position);
      break;
    case SpotStyle::kJson:
      // JSON text has to be UTF-8, so the source's name is converted here, as with the 0xE9 byte
      // in one of the test's names; the CSV line writes the name's bytes as they are.
      line = "{\"time\":" + (time.empty() ? "null" : Json(time)) + ",\"frequency\":" + Frequency(spot.frequency) +
             ",\"dx\":" + Json(spot.dx) + ",\"spotter\":" + Json(spotter) + ",\"comment\":" + Json(comment) +
             ",\"band\":" + Json(band) + ",\"mode\":" + (mode.empty() ? "null" : Json(mode)) +
             ",\"skimmer\":" + (spot.skimmer ? "true" : "false") + ",\"source\":" + Json(base::AsUtf8(position)) + "}";
      break;
  }
  return line + "\n";
}

// A fixed seed makes each run draw the same spots, so a failure can be repeated by its index. The
// multiplication wraps at 64 bits by design of such a generator, and the upper 31 bits are used
// because the lowest ones repeat after a few steps. `n` must not be 0.
struct Random {
  std::uint64_t state = 0x2545F4914F6CDD1Du;
  std::uint32_t Below(std::uint32_t n) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 33) % n;
  }
};

// Frequencies as the sources give them and as a dx.dat field can hold them:
// whole, tenths, hundredths, sums with long shortest forms, huge and tiny.
double AnyFrequency(Random& random) {
  // The cases fall on both sides of PutFrequency's shortcut for tenths. 14025.1 takes it, while
  // 0.1 * 1 + 0.2 is 0.30000000000000004, 1e300 lies above its limit and 1e-7 rounds to no tenths
  // at all, so these go through std::to_chars.
  switch (random.Below(7)) {
    case 0: return 1800.0 + random.Below(500000);
    case 1: return (18000 + random.Below(5000000)) / 10.0;
    case 2: return (180000 + random.Below(50000000)) / 100.0;
    case 3: return 0.1 * random.Below(100000) + 0.2;
    case 4: return 10489500.0 + random.Below(5000) / 10.0;
    case 5: return 1e300 / (1 + random.Below(1000));
    default: return (1 + random.Below(1000)) * 1e-7;
  }
}

// Bytes of every kind: ASCII, the quotes and separators, control bytes,
// UTF-8, and high bytes that are not UTF-8.
std::string AnyBytes(Random& random, std::size_t most) {
  // Pieces can join into something new: a lone "\xc3" followed by "\xa0" is a valid UTF-8
  // character, while either one alone is not.
  static constexpr const char* kPieces[] = {"CQ",   " ",    ",",       "\"",   "\\",       "\t",
                                            "\r",   "\n",   "\x1b[2J", "\x7f", "\xc3\xa9", "\xe2\x82\xac",
                                            "\xa0", "\xc3", "\xff",    "dB",   "  "};
  std::string bytes;
  // `most` limits the pieces, not the bytes: twelve pieces of up to four bytes can make 48.
  const std::size_t pieces = random.Below(static_cast<std::uint32_t>(most + 1));
  for (std::size_t i = 0; i < pieces; ++i) {
    if (random.Below(8) == 0) {
      bytes += static_cast<char>(random.Below(256));
    } else {
      bytes += kPieces[random.Below(sizeof kPieces / sizeof kPieces[0])];
    }
  }
  return bytes;
}

TEST(SpotLines, EveryShapeOfFieldAsTheFieldsWrittenOneByOne) {
  const plan::Plan& plan = plan::DefaultPlan();
  static constexpr const char* kSources[] = {"a.dat", "spots/2026/060.dat", "my, \"odd\" file.txt", "caf\xe9.csv", "-"};
  // The last time is negative, the first second of year 1, and 1772409599 is the last second of
  // 2026-03-01: the date must round down before 1970 and not roll over early.
  static constexpr std::int64_t kTimes[] = {kNoTime, 631152000, 1772323260, 1772409599, 4102444800, -62135596800};
  Random random;
  for (int i = 0; i < 20000; ++i) {
    Spot spot;
    spot.time = kTimes[random.Below(6)];
    // kNoTime stays as it is; an offset would turn it into an ordinary time and the missing time
    // would go untested.
    if (spot.time != kNoTime && random.Below(2) == 0) spot.time += random.Below(86400 * 400);
    spot.frequency = AnyFrequency(random);
    spot.format = static_cast<SourceFormat>(random.Below(4));
    spot.dx = random.Below(10) == 0 ? "" : "K1ABC/P";
    // Random bytes go into the spotter of node records alone, whose code page 437 text is decoded;
    // for the other formats Expected takes the spotter without conversion.
    spot.spotter = spot.format == SourceFormat::kNodeDatabase ? AnyBytes(random, 4) : "DL1ABC-#";
    spot.comment = AnyBytes(random, 12);
    spot.source = kSources[random.Below(5)];
    spot.position = random.Below(2) == 0 ? random.Below(100) : std::uint64_t{1} << (20 + random.Below(40));
    // Band, mode and skimmer are read from the spot by both writers and set nowhere else in this
    // loop, so the spot is classified before its lines are made.
    plan::Classify(plan, spot);
    for (const SpotStyle style : {SpotStyle::kTable, SpotStyle::kCsv, SpotStyle::kJson}) {
      // Text already in the string shows that the writer appends and leaves earlier lines alone.
      std::string line = "before\n";
      AppendSpotLine(line, spot, plan, style);
      // The first difference ends the test, as one fault could otherwise print up to 60000
      // messages.
      ASSERT_EQ(line, "before\n" + Expected(spot, plan, style))
          << "spot " << i << " style " << static_cast<int>(style) << " frequency " << Frequency(spot.frequency);
    }
  }
}

}  // namespace
}  // namespace dxtally::history::commands
