#pragma once

// What the history's HTML page shows: plain figures, already counted, in the
// order the page lists them. The page's renderer draws these and nothing else.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dxtally::history::render {

// A table of counts: counts[row][column], one label per row and per column.
struct CountGrid {
  std::vector<std::string> rowLabels;
  std::vector<std::string> columnLabels;
  std::vector<std::vector<std::uint64_t>> counts;
};

// One row of a top list: a call, its spots, and what else is said of it
// (the bands and modes a DX call was spotted on); share in per cent.
struct RankedCall {
  std::string call;
  std::uint64_t spots = 0;
  double share = 0.0;
  std::string detail;
};

struct Headline {
  std::uint64_t spots = 0;
  std::uint64_t people = 0;
  std::uint64_t skimmers = 0;
  std::uint64_t spotters = 0;
  std::uint64_t dxCalls = 0;
  // The spots of the period of the same length just before; none where that
  // is unknown.
  std::optional<std::uint64_t> previousSpots;
};

struct PageFigures {
  // UTC ISO 8601: the period's first second and the end it stops before,
  // and the time the page was made.
  std::string since;
  std::string until;
  std::string madeAt;
  std::string plan;
  // "all", "people" or "skimmers".
  std::string who;
  Headline headline;
  // Rows: bands; columns: modes.
  CountGrid bandModes;
  // Rows: the UTC hours 00 to 23; columns: bands.
  CountGrid hourBands;
  // Rows: UTC days; columns: bands. Drawn as lines only past two days.
  CountGrid dayBands;
  std::vector<RankedCall> topSpotters;
  std::vector<RankedCall> topDx;
  // Rows: continents; columns: bands. Absent where no country file was read.
  std::optional<CountGrid> spotterContinents;
  std::optional<CountGrid> dxContinents;
  // Said in place of the continents where they are absent.
  std::string continentsNote;
};

}  // namespace dxtally::history::render
