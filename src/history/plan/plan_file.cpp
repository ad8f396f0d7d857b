/*
 * Reads plan text line by line into a Plan, and gives modes and bands their output names.
 * ParsePlan cuts a line at '#', splits it into words and acts on the first; a segment joins the
 * most recent band, so the order of those lines matters. Items are checked before they are stored,
 * and the first fault throws with its line number, so a caller gets a whole plan or none. The
 * classifier's searches rely on the band order checked here and on the final sort of the dials.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "base/failure.h"
#include "history/plan/plan.h"

namespace dxtally::history::plan {
namespace {

// Indexed by the value of Mode, so the order must match the enum. "-" must stay last: ModeOfName
// stops before it, which keeps a plan file from using it as a mode.
constexpr std::array<std::string_view, 11> kModeNames = {"CW", "SSB", "FT8",    "FT4",     "RTTY", "DIGI",
                                                         "FM", "SAT", "BEACON", "UNKNOWN", "-"};

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

[[noreturn]] void Fail(std::string_view name, std::uint64_t line, std::string reason) {
  throw base::Failure{std::string(name) + ":" + std::to_string(line), std::move(reason)};
}

double Frequency(std::string_view text, std::string_view name, std::uint64_t line) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // from_chars also accepts inf and nan, hence the finite test, and stops early at trailing text,
  // hence the end test: in fixed format "1e4" stops at the e and is refused.
  if (error != std::errc() || next != end || !std::isfinite(value) || !(value > 0)) {
    Fail(name, line, "'" + std::string(text) + "' is not a frequency in kHz");
  }
  return value;
}

}  // namespace

std::string_view ModeName(Mode mode) { return kModeNames[static_cast<std::size_t>(mode)]; }

bool ModeOfName(std::string_view name, Mode& mode) {
  for (std::size_t i = 0; i + 1 < kModeNames.size(); ++i) {
    if (kModeNames[i] == name) {
      mode = static_cast<Mode>(i);
      return true;
    }
  }
  return false;
}

std::string_view BandName(const Plan& plan, std::int16_t band) {
  if (band < 0 || static_cast<std::size_t>(band) >= plan.bands.size()) return "out";
  return plan.bands[static_cast<std::size_t>(band)].name;
}

Plan ParsePlan(std::string_view text, std::string_view name) {
  Plan plan;
  std::uint64_t number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are skipped, so that messages give the line's place
    // in the whole text.
    ++number;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    const std::string_view kind = words[0];
    if (kind == "plan") {
      if (words.size() != 3) Fail(name, number, "expected: plan NAME VERSION");
      if (!plan.name.empty()) Fail(name, number, "a second plan line");
      plan.name = words[1];
      plan.version = words[2];
    } else if (kind == "band") {
      if (words.size() != 4) Fail(name, number, "expected: band NAME FROM TO");
      Band band{std::string(words[1]), Frequency(words[2], name, number), Frequency(words[3], name, number), {}};
      if (!(band.from < band.to)) Fail(name, number, "the band ends before it starts");
      // Bands may not even touch, since both ends are inclusive: a band ending at 14350 and one
      // starting there would both hold 14350.
      if (!plan.bands.empty() && !(plan.bands.back().to < band.from)) {
        Fail(name, number, "band " + band.name + " overlaps or comes before band " + plan.bands.back().name);
      }
      // BandName answers "out" for a spot in no band, so a band of that name could not be told
      // apart in output.
      if (band.name == "out") Fail(name, number, "'out' names no band");
      plan.bands.push_back(std::move(band));
    } else if (kind == "segment") {
      if (words.size() != 4) Fail(name, number, "expected: segment MODE FROM TO");
      if (plan.bands.empty()) Fail(name, number, "a segment before any band");
      Segment segment{Frequency(words[2], name, number), Frequency(words[3], name, number), Mode::kUnknown};
      if (!ModeOfName(words[1], segment.mode)) Fail(name, number, "'" + std::string(words[1]) + "' is not a mode");
      Band& band = plan.bands.back();
      if (!(segment.from < segment.to)) Fail(name, number, "the segment ends before it starts");
      if (segment.from < band.from || segment.to > band.to)
        Fail(name, number, "the segment lies outside band " + band.name);
      // Segments may touch, as the lower one excludes its end there, and may leave gaps, which
      // give kUnknown unless an earlier rule answers.
      if (!band.segments.empty() && segment.from < band.segments.back().to) {
        Fail(name, number, "the segment overlaps or comes before the one above it");
      }
      band.segments.push_back(segment);
    } else if (kind == "dial") {
      if (words.size() != 3) Fail(name, number, "expected: dial MODE FREQUENCY");
      Dial dial{Frequency(words[2], name, number), Mode::kFt8};
      if (words[1] == "FT4") {
        dial.mode = Mode::kFt4;
      } else if (words[1] != "FT8") {
        Fail(name, number, "a dial is FT8 or FT4");
      }
      plan.dials.push_back(dial);
    } else {
      Fail(name, number, "'" + std::string(kind) + "' is not plan, band, segment or dial");
    }
  }
  // These faults show only at the end, so they carry the number of the last line read, or 0 for
  // empty text.
  if (plan.name.empty()) Fail(name, number, "no plan line");
  if (plan.bands.empty()) Fail(name, number, "no band");
  // Dial lines may come in any order, but ModeOfDial needs them sorted for its binary search.
  std::stable_sort(plan.dials.begin(), plan.dials.end(),
                   [](const Dial& a, const Dial& b) { return a.frequency < b.frequency; });
  return plan;
}

}  // namespace dxtally::history::plan
