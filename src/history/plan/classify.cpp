/*
 * Turns a spot into a band index, a mode and a skimmer flag. A plan with table rows answers from
 * its first matching row; otherwise the band is found by binary search, and only a spot inside a
 * band goes through the mode rules, from the source's mode down to the segment. Both BandAndModeOf
 * overloads share one path, where a null facts pointer means that the comment is scanned there.
 * The rule helpers that return false leave their mode argument untouched, so the next rule can
 * run.
 */
#include "history/plan/classify.h"

#include <algorithm>
#include <array>

namespace dxtally::history::plan {
namespace {

struct ModeWord {
  std::string_view word;
  Mode mode;
};

// The comment's mode words, upper case.
constexpr std::array<ModeWord, 31> kModeWords = {{
    {"CW", Mode::kCw},        {"SSB", Mode::kSsb},     {"USB", Mode::kSsb},     {"LSB", Mode::kSsb},
    {"FT8", Mode::kFt8},      {"F/H", Mode::kFt8},     {"FT4", Mode::kFt4},     {"RTTY", Mode::kRtty},
    {"FM", Mode::kFm},        {"SAT", Mode::kSat},     {"QO100", Mode::kSat},   {"PSK", Mode::kDigi},
    {"PSK31", Mode::kDigi},   {"PSK63", Mode::kDigi},  {"PSK125", Mode::kDigi}, {"BPSK31", Mode::kDigi},
    {"JT65", Mode::kDigi},    {"JT9", Mode::kDigi},    {"FST4", Mode::kDigi},   {"FST4W", Mode::kDigi},
    {"WSPR", Mode::kDigi},    {"MSK144", Mode::kDigi}, {"Q65", Mode::kDigi},    {"JS8", Mode::kDigi},
    {"JS8CALL", Mode::kDigi}, {"OLIVIA", Mode::kDigi}, {"MFSK", Mode::kDigi},   {"SSTV", Mode::kDigi},
    {"FT2", Mode::kDigi},     {"VARAC", Mode::kDigi},  {"DIGI", Mode::kDigi},
}};
// AnyWord skips longer words and sizes its buffer by this, so it must cover the longest table
// entry, JS8CALL with 7 characters, and the beacon words too.
constexpr std::size_t kLongestModeWord = 7;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordByte(char c) { return IsLetter(c) || IsDigit(c) || c == '/'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Calls `use` with each word of the comment, upper-cased, that is short
// enough to be a mode word; stops when it returns true.
template <typename Use>
bool AnyWord(std::string_view comment, Use use) {
  // The words passed on are views of this one buffer, overwritten by the next word, so the
  // callback must not keep them.
  std::array<char, kLongestModeWord> upper{};
  std::size_t at = 0;
  while (at < comment.size()) {
    while (at < comment.size() && !IsWordByte(comment[at])) ++at;
    const std::size_t start = at;
    while (at < comment.size() && IsWordByte(comment[at])) ++at;
    const std::size_t length = at - start;
    // A comment that ends in a separator leaves a zero-length word here. "FT8/FT4" is a single
    // word of 7 bytes, since '/' counts as a word byte for the sake of F/H, and so it matches no
    // entry.
    if (length == 0 || length > kLongestModeWord) continue;
    for (std::size_t i = 0; i < length; ++i) upper[i] = Upper(comment[start + i]);
    if (use(std::string_view(upper.data(), length))) return true;
  }
  return false;
}

// Whether the text at `at` is one or more digits (not preceded by a letter or
// digit), any number of blanks, then `unit` (any case) not followed by a
// letter or digit.
bool MeasureAt(std::string_view text, std::size_t at, std::string_view unit) {
  if (at > 0 && (IsLetter(text[at - 1]) || IsDigit(text[at - 1]))) return false;
  std::size_t i = at;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == at) return false;
  while (i < text.size() && text[i] == ' ') ++i;
  if (text.size() - i < unit.size()) return false;
  for (std::size_t k = 0; k < unit.size(); ++k) {
    if (Upper(text[i + k]) != unit[k]) return false;
  }
  i += unit.size();
  return i == text.size() || !(IsLetter(text[i]) || IsDigit(text[i]));
}

bool HoldsMeasure(std::string_view text, std::initializer_list<std::string_view> units) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsDigit(text[at]) || (at > 0 && IsDigit(text[at - 1]))) continue;
    for (const std::string_view unit : units) {
      if (MeasureAt(text, at, unit)) return true;
    }
  }
  return false;
}

// Needs the dials in ascending order. With dials at 3573 and 3575, a spot at 3575.9 takes the one
// at 3575; with the nearest dial at 14074, a spot at 14077 is already too high.
bool ModeOfDial(const Plan& plan, double frequency, Mode& mode) {
  // The highest dial at or below the frequency is the only one that can hold
  // it, and it wins over any lower one that also does.
  const auto above = std::upper_bound(plan.dials.begin(), plan.dials.end(), frequency,
                                      [](double f, const Dial& dial) { return f < dial.frequency; });
  if (above == plan.dials.begin()) return false;
  const Dial& dial = *(above - 1);
  if (!(frequency < dial.frequency + 3.0)) return false;
  mode = dial.mode;
  return true;
}

Mode ModeOfSegment(const Band& band, double frequency) {
  for (std::size_t i = 0; i < band.segments.size(); ++i) {
    const Segment& segment = band.segments[i];
    const bool last = i + 1 == band.segments.size();
    // An edge shared by two segments belongs to the upper one. Only the last segment takes its own
    // end, so that the top edge of a fully covered band still has a mode.
    if (segment.from <= frequency && (frequency < segment.to || (last && frequency == segment.to))) {
      return segment.mode;
    }
  }
  return Mode::kUnknown;
}

BandAndMode ClassifyByTable(const Plan& plan, const Spot& spot) {
  for (const TableRow& row : plan.rows) {
    // Both ends are inclusive, so a frequency on an edge shared by two rows goes to the earlier
    // row.
    if (row.low <= spot.frequency && spot.frequency <= row.high) return {row.band, row.mode};
  }
  return {};
}

bool IsBeaconWord(std::string_view word) { return word == "BEACON" || word == "NCDXF"; }

bool FindModeWord(std::string_view word, Mode& mode) {
  for (const ModeWord& entry : kModeWords) {
    if (entry.word == word) {
      mode = entry.mode;
      return true;
    }
  }
  return false;
}

// A beacon word anywhere, else the first mode word: the two comment rules
// in one pass over the comment.
bool ModeOfComment(std::string_view comment, Mode& mode) {
  bool found = false;
  AnyWord(comment, [&mode, &found](std::string_view word) {
    if (IsBeaconWord(word)) {
      mode = Mode::kBeacon;
      found = true;
      return true;
    }
    // Keep the first mode word but read on, since a later beacon word overrides it: "CW beacon"
    // sets kCw, then kBeacon.
    if (!found) found = FindModeWord(word, mode);
    return false;
  });
  return found;
}

// The mode rules in their order, for a spot in `band`; the comment's facts
// found here where not given.
Mode ModeInBand(const Plan& plan, const Band& band, const Spot& spot, const CommentFacts* facts) {
  Mode mode = Mode::kUnknown;
  if (ModeOfSourceMode(spot.sourceMode, mode)) return mode;
  if (spot.dx.ends_with("/B")) return Mode::kBeacon;
  // Given facts must come from this spot's own comment. When they name no mode, the comment is not
  // scanned again and the dial is tried next.
  if (facts != nullptr) {
    if (facts->namesMode) return facts->mode;
  } else if (ModeOfComment(spot.comment, mode)) {
    return mode;
  }
  if (ModeOfDial(plan, spot.frequency, mode)) return mode;
  return ModeOfSegment(band, spot.frequency);
}

bool HoldsReportAndSpeed(std::string_view comment) {
  return HoldsMeasure(comment, {"DB"}) && HoldsMeasure(comment, {"WPM", "BPS"});
}

BandAndMode BandAndModeUnder(const Plan& plan, const Spot& spot, const CommentFacts* facts) {
  if (!plan.rows.empty()) return ClassifyByTable(plan, spot);
  const double frequency = spot.frequency;
  const auto after = std::upper_bound(plan.bands.begin(), plan.bands.end(), frequency,
                                      [](double f, const Band& band) { return f < band.from; });
  // The candidate is the last band that starts at or below the frequency; parsed bands do not
  // overlap, so no other can hold it. The negated test also sends a NaN frequency out of the plan.
  if (after == plan.bands.begin() || !(frequency <= (after - 1)->to)) return {};
  return {static_cast<std::int16_t>(after - 1 - plan.bands.begin()), ModeInBand(plan, *(after - 1), spot, facts)};
}

}  // namespace

bool ModeOfSourceMode(std::string_view sourceMode, Mode& mode) {
  if (sourceMode.empty()) return false;
  if (sourceMode == "BEACON") {
    mode = Mode::kBeacon;
  } else if (sourceMode == "CW") {
    mode = Mode::kCw;
  } else if (sourceMode == "RTTY") {
    mode = Mode::kRtty;
  } else if (sourceMode == "FT8") {
    mode = Mode::kFt8;
  } else if (sourceMode == "FT4") {
    mode = Mode::kFt4;
  } else {
    // Any other non-empty text counts as digital, PSK31 for one. The matches above are exact and
    // case-sensitive.
    mode = Mode::kDigi;
  }
  return true;
}

bool CommentNamesBeacon(std::string_view comment) { return AnyWord(comment, IsBeaconWord); }

bool ModeOfCommentWord(std::string_view comment, Mode& mode) {
  // Stops at the first mode word and passes over beacon words, so "CW beacon" gives kCw here but
  // kBeacon in ModeOfComment.
  return AnyWord(comment, [&mode](std::string_view word) { return FindModeWord(word, mode); });
}

bool IsSkimmerSpot(const Spot& spot) {
  if (spot.format == SourceFormat::kRbn) return true;
  if (spot.spotter.ends_with("-#")) return true;
  return HoldsReportAndSpeed(spot.comment);
}

CommentFacts FactsOfComment(std::string_view comment) {
  CommentFacts facts;
  facts.namesMode = ModeOfComment(comment, facts.mode);
  facts.reportAndSpeed = HoldsReportAndSpeed(comment);
  return facts;
}

bool IsSkimmerSpot(const Spot& spot, const CommentFacts& facts) {
  return spot.format == SourceFormat::kRbn || spot.spotter.ends_with("-#") || facts.reportAndSpeed;
}

BandAndMode BandAndModeOf(const Plan& plan, const Spot& spot) { return BandAndModeUnder(plan, spot, nullptr); }

BandAndMode BandAndModeOf(const Plan& plan, const Spot& spot, const CommentFacts& facts) {
  return BandAndModeUnder(plan, spot, &facts);
}

// The band index has meaning only together with the plan passed here, while the skimmer flag does
// not depend on the plan.
void Classify(const Plan& plan, Spot& spot) {
  spot.skimmer = IsSkimmerSpot(spot);
  const BandAndMode found = BandAndModeOf(plan, spot);
  spot.band = found.band;
  spot.mode = found.mode;
}

}  // namespace dxtally::history::plan
