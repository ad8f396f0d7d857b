#pragma once

// A band plan of the history: its bands, each band's segments, and the FT8
// and FT4 dial frequencies; or the node run's table (the `legacy` plan),
// whose first matching row gives band and mode.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/spot/spot.h"

namespace dxtally::history::plan {

// A frequency range that gives a mode: from <= f < to (and f = to for a
// band's last segment). kHz.
struct Segment {
  double from = 0;
  double to = 0;
  Mode mode = Mode::kUnknown;
};

// A band: from <= f <= to.
struct Band {
  std::string name;
  double from = 0;
  double to = 0;
  std::vector<Segment> segments;
};

// An FT8 or FT4 dial: a spot at dial <= f < dial + 3 has its mode.
struct Dial {
  double frequency = 0;
  Mode mode = Mode::kFt8;
};

// A row of the node run's table: low <= f <= high, both inclusive.
struct TableRow {
  double low = 0;
  double high = 0;
  std::int16_t band = 0;
  Mode mode = Mode::kUnknown;
};

struct Plan {
  std::string name;
  std::string version;
  // Low to high; a spot's band is an index into them.
  std::vector<Band> bands;
  // Ordered by frequency.
  std::vector<Dial> dials;
  // Only in the legacy plan: then band and mode come from these alone.
  std::vector<TableRow> rows;
};

// The plan the history classifies by unless told otherwise, built in.
const Plan& DefaultPlan();

// A spot's class under one plan: indices into it, named only where output
// shows them (BandName, ModeName). band is kOutOfPlan for a spot in no band,
// whose mode is Mode::kNone.
struct PlanIndex {
  const Plan* plan = nullptr;
  std::int16_t band = kOutOfPlan;
  Mode mode = Mode::kNone;
};

// The node run's band table as a plan.
const Plan& LegacyPlan();

// Reads a plan file of the built-in plan's format, `name` as messages name
// it. Throws base::Failure about "NAME:LINE" for a line it cannot read, a
// band or segment out of order or overlapping another, or a segment outside
// its band.
Plan ParsePlan(std::string_view text, std::string_view name);

// The name of a mode as output shows it ("FT8"), and the mode of such a name.
std::string_view ModeName(Mode mode);
bool ModeOfName(std::string_view name, Mode& mode);

// The band's name, or "out" for kOutOfPlan.
std::string_view BandName(const Plan& plan, std::int16_t band);

}  // namespace dxtally::history::plan
