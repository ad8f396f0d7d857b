/*
 * Splits caret-separated test lines into spots and classifies them by frequency alone. Parse()
 * hands out the function that reads one line, ClassifyAll() turns its spot into a stored one, and
 * Line() writes text that this function accepts.
 */
#include "history/simple_reader.h"

#include <charconv>

#include "history/store_fixture.h"

namespace dxtally::testing {

using history::commands::LineOutcome;

// The function returned holds a pointer to this reader, which must outlive it. The parsed counter
// goes up for skipped and rejected lines too.
history::commands::ParseLine TestReader::Parse() {
  return [this](std::string_view line, history::Spot& spot) {
    ++parsed;
    if (line.starts_with("#")) return LineOutcome{LineOutcome::kSkipped, {}};
    const auto a = line.find('^');
    const auto b = line.find('^', a + 1);
    const auto c = line.find('^', b + 1);
    // One test after three searches is enough: npos + 1 wraps to 0, so a search after a failed one
    // just starts over.
    if (a == std::string_view::npos || b == std::string_view::npos || c == std::string_view::npos) {
      return LineOutcome{LineOutcome::kRejected, "a field is missing"};
    }
    std::int64_t time = 0;
    std::from_chars(line.data(), line.data() + a, time);
    spot.time = time;
    // from_chars leaves its target alone on failure, so this keeps an earlier spot's frequency
    // from showing through.
    spot.frequency = 0;
    std::from_chars(line.data() + a + 1, line.data() + b, spot.frequency);
    spot.dx = line.substr(b + 1, c - b - 1);
    spot.spotter = line.substr(c + 1);
    return LineOutcome{LineOutcome::kSpot, {}};
  };
}

history::store::StoredSpot ClassifyAll(const history::Spot& spot) {
  history::store::StoredSpot stored;
  stored.time = spot.time;
  stored.frequency = spot.frequency;
  stored.dx = spot.dx;
  stored.spotter = spot.spotter;
  stored.format = spot.format;
  stored.position = spot.position;
  stored.band = stored.legacyBand = spot.frequency < 10000 ? "40m" : "20m";
  stored.mode = stored.legacyMode = "CW";
  return stored;
}

std::string Line(std::int64_t minute, const std::string& dx) {
  return std::to_string(kDay0 + minute * 60) + "^14025.0^" + dx + "^DL1XYZ\n";
}

}  // namespace dxtally::testing
