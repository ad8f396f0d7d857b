/*
 * Gathers spot counts by band, mode and kind of spotter for the last whole hour and the last 24
 * whole hours, together with sums over the import table. One collector serves both periods, which
 * end on the same hour boundary. The import figures do not depend on the plan or on the periods.
 */
#include <map>
#include <tuple>

#include "history/views/call_tally.h"
#include "history/views/views.h"

namespace dxtally::history::views {

MetricsView ComputeMetrics(const store::Database& db, const std::string& plan, std::int64_t now) {
  MetricsView view;
  view.plan = plan;
  // Rounds down to the hour, for times before 1970 too: 7300 gives 7200, and -100 gives -3600. The
  // hour still running is left out.
  const std::int64_t hourEnd = now - ((now % 3600) + 3600) % 3600;
  view.lastHour = {hourEnd - 3600, hourEnd};
  view.lastDay = {hourEnd - std::int64_t{24} * 3600, hourEnd};
  Request request;
  request.plan = plan;
  auto collect = [&](Period period, std::vector<MetricSample>& samples, std::uint64_t& total) {
    // Cells that agree in all three parts are summed, and the map's order makes the samples come
    // out sorted, "person" before "skimmer".
    std::map<std::tuple<std::string, std::string, bool>, std::uint64_t> cells;
    ForEachHourCell(db, request, period, HourKey::kNone, [&](std::int64_t, const ClassInfo& info, std::uint64_t spots) {
      cells[{info.band, info.mode, info.skimmer}] += spots;
      total += spots;
    });
    for (const auto& [key, spots] : cells) {
      if (spots == 0) continue;
      samples.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key) ? "skimmer" : "person", spots});
    }
  };
  collect(view.lastHour, view.hour, view.hourSpots);
  collect(view.lastDay, view.day, view.daySpots);
  view.linesRead = static_cast<std::uint64_t>(store::QueryInteger(db, "SELECT sum(lines_read) FROM import"));
  view.linesRejected = static_cast<std::uint64_t>(store::QueryInteger(db, "SELECT sum(rejected) FROM import"));
  view.spotsAdded = static_cast<std::uint64_t>(store::QueryInteger(db, "SELECT sum(spots_added) FROM import"));
  // count(finished) skips nulls, so lastImport is left unset when no import has finished.
  if (store::QueryInteger(db, "SELECT count(finished) FROM import") > 0)
    view.lastImport = store::QueryInteger(db, "SELECT max(finished) FROM import");
  return view;
}

}  // namespace dxtally::history::views
