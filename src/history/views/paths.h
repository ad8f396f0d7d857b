#pragma once

// `paths`: spots by path, the spotter's continent to the DX's, x band x UTC
// hour of the day, summed over the period: when a band is open from one
// continent to another. From the path counts the imports made with their
// country file; the part hours at the ends from the kept spots, placed by
// the view's own country file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/cty/cty.h"
#include "history/store/database.h"
#include "history/views/request.h"
#include "history/views/rows.h"

namespace dxtally::history::views {

// The continents of the paths, in order: AF AN AS EU NA OC SA, then "?" for
// a call the country file does not place.
const std::vector<std::string>& PathContinents();

// Which paths to count: from a spotter's continent, to a DX's continent
// ("EU"); any where empty.
struct PathQuery {
  std::optional<std::string> from;
  std::optional<std::string> to;
};

// One path's spots: hour of the day (rows "00".."23") x band (columns: the
// plan's bands then "out", only the --band one where one is asked for).
struct PathGrid {
  std::string from;
  std::string to;
  Grid grid;
};

struct PathsView {
  ViewContext context;
  PathQuery query;
  std::optional<std::string> band;
  // The bands of every path's grid.
  std::vector<std::string> columns;
  // Spots by path: rows the spotter's continent, columns the DX's.
  Grid pairs;
  // Every path asked for that has spots, in continent order (from, then to).
  std::vector<PathGrid> paths;
  // The first hour the path counts hold; empty where there are none (no
  // import had a country file).
  std::optional<std::int64_t> pathsSince;
  // Spots of the period counted (of `who`, on the band) that the path counts
  // lack: before they begin, and added by an import without a country file.
  std::uint64_t beforePaths = 0;
  std::uint64_t missed = 0;
  // The country file that placed the part hours' kept spots; where none could
  // be read, ctyError says why and the part hours are counted whole.
  std::string ctyPath;
  std::optional<std::string> ctyError;
};

// `table` is the parsed country file, or null (then `ctyError` says why).
PathsView ComputePaths(const store::Database& db, const Request& request, const PathQuery& query,
                       const cty::CtyTable* table, std::string ctyPath, std::optional<std::string> ctyError);

}  // namespace dxtally::history::views
