#pragma once

// The rows of the history's views: what a view computes from the store for a
// period, and what every renderer (text, JSON, CSV, Prometheus, HTML) draws.
// Plain data only; every count is a number of spots unless a field says
// otherwise. Band and mode columns are in the plan's order (low band to high,
// the plan's own mode order), and a row never holds a column that its view's
// `bands` or `modes` does not name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dxtally::history::views {

// Whose spots a view counts: a person's, a skimmer's (machine-decoded), or both.
enum class Who : std::uint8_t { kAll, kPeople, kSkimmers };

// A half-open span of UTC time, in seconds since 1970-01-01T00:00Z.
struct Period {
  std::int64_t since = 0;  // inclusive
  std::int64_t until = 0;  // exclusive
};

// What every view says about itself.
struct ViewContext {
  Period period;
  // The plan's name ("2026", "legacy") and the version of its data.
  std::string plan;
  std::string planVersion;
  Who who = Who::kAll;
  // Spots the view counted (in the period, of `who`, on the band asked for;
  // "out" included), so that a renderer can say "no spots in this period"
  // where it is 0.
  std::uint64_t spots = 0;
  // Where the view counted more than `period`: an end of it lies before the
  // kept spots (retention has deleted the spots of that day), so the part
  // hour there (the part day, for the views by call, whose counts are by
  // day) was counted whole from the counts that are kept for ever. This is
  // the period counted; empty where it is `period` itself.
  std::optional<Period> widened;
  // Where the hours and days are those of a time zone (--tz): its name and
  // its offsets from UTC in the period ("+01:00", "+02:00"), in order; empty
  // for UTC.
  std::string zone;
  std::vector<std::string> zoneOffsets;
};

// The period a view counted: `widened` where it is set, else `period`.
inline Period CountedPeriod(const ViewContext& context) { return context.widened.value_or(context.period); }

// One line of a grid: a label (a band, an hour "00".."23", a day
// "2026-12-23", a continent "EU") and one count per column of the grid.
struct GridRow {
  std::string label;
  std::vector<std::uint64_t> counts;  // one per column, in the grid's column order
  std::uint64_t total = 0;            // sum of counts
};

// A table of counts: rows by label, columns named, with the column totals.
struct Grid {
  std::vector<std::string> columns;  // column labels (bands, or modes)
  std::vector<GridRow> rows;
  GridRow totals;  // label "total"; counts are the column sums, total the grand total
};

// A band's change against the period of the same length just before.
struct Change {
  std::uint64_t before = 0;  // the band's spots in the period before
  std::int64_t delta = 0;    // spots now minus spots before
  // 100 * delta / before; empty where before is 0 (then the band is "new" if
  // it has spots now, else unchanged at zero).
  std::optional<double> percent;
};

// `bands`: band x mode, one row per band of the plan, then "out" (spots in
// no band, which have no mode: their counts are all 0 and only total counts).
struct BandsView {
  ViewContext context;
  Grid grid;                    // rows: bands then "out"; columns: modes
  std::vector<Change> changes;  // one per grid row, same order
  Change totalChange;           // of the grand total
  Period before;                // the period the changes compare against
  std::uint64_t people = 0;     // of context.spots, a person's
  std::uint64_t skimmers = 0;   // of context.spots, a skimmer's
};

// `hours`: UTC hour of the day (24 rows, "00".."23") x band, summed over the
// period. `days`: UTC day ("YYYY-MM-DD", every day the period touches, in
// order) x band. Columns are the plan's bands then "out".
struct HoursView {
  ViewContext context;
  Grid grid;
};
struct DaysView {
  ViewContext context;
  Grid grid;
  // In a time zone: each row's day, from local midnight to local midnight,
  // in UTC seconds (23 or 25 hours where the clocks change); empty for UTC.
  std::vector<Period> spans;
};

// One of the most active spotters.
struct SpotterRow {
  int rank = 0;  // 1-based; ties in spots are ranked by call in byte order
  std::string call;
  std::uint64_t spots = 0;
  double share = 0.0;    // spots / SpottersView::total, 0 where total is 0
  bool skimmer = false;  // most of the spotter's spots in the selection were a skimmer's
};

// `spotters`: the top N spotters, overall or for one band.
struct SpottersView {
  ViewContext context;
  std::optional<std::string> band;  // the --band asked for, else all bands
  int top = 20;                     // the N asked for
  std::uint64_t total = 0;          // spots of every spotter in the selection
  std::uint64_t spotters = 0;       // distinct spotter calls in the selection
  std::vector<SpotterRow> rows;     // at most `top`, by spots then call
};

// One of the most spotted DX calls.
struct DxRow {
  int rank = 0;  // 1-based; ties by call in byte order
  std::string call;
  std::uint64_t spots = 0;
  double share = 0.0;              // spots / DxView::total
  std::vector<std::string> bands;  // bands it was spotted on, in plan order
  std::vector<std::string> modes;  // modes it was spotted in, in plan order
};

// `dx`: the most spotted DX calls.
struct DxView {
  ViewContext context;
  int top = 20;
  std::uint64_t total = 0;  // spots in the selection
  std::uint64_t calls = 0;  // distinct DX calls in the selection
  std::vector<DxRow> rows;
};

// One DXCC (or other) entity of cty.dat with its spots as DX.
struct EntityRow {
  int rank = 0;           // 1-based; ties by name in byte order
  std::string name;       // "Fed. Rep. of Germany"
  std::string prefix;     // the entity's primary prefix, "DL" ("*" dropped)
  std::string continent;  // "EU"
  bool dxcc = true;       // false for an entity marked `*` in cty.dat
  std::uint64_t spots = 0;
};

// `continents`: the spotter's continent x band and the DX's continent x band
// (rows AF AN AS EU NA OC SA, then "?" for a call that cty.dat does not
// place; columns the plan's bands then "out"), and the most spotted entities.
struct ContinentsView {
  ViewContext context;
  // Where cty.dat was read and its version ("VER20260404"; empty where the file
  // has none). Where no file could be read, `ctyError` says why in one line and
  // the grids and entities are empty.
  std::string ctyPath;
  std::string ctyVersion;
  std::optional<std::string> ctyError;
  Grid spotters;
  Grid dx;
  int top = 20;
  std::vector<EntityRow> entities;
};

// One gauge sample of the Prometheus export.
struct MetricSample {
  std::string band;  // a band label or "out"
  std::string mode;  // a mode label, "none" for "out"
  std::string kind;  // "person" or "skimmer"
  std::uint64_t spots = 0;
};

// What `export --prometheus` writes.
struct MetricsView {
  std::string plan;
  Period lastHour;                  // the last complete UTC hour
  Period lastDay;                   // the 24 complete hours that end with it
  std::vector<MetricSample> hour;   // non-zero cells only
  std::vector<MetricSample> day;    // non-zero cells only
  std::uint64_t hourSpots = 0;      // every spot of lastHour, "out" included
  std::uint64_t daySpots = 0;       // every spot of lastDay, "out" included
  std::uint64_t linesRead = 0;      // every line or record imports have read
  std::uint64_t linesRejected = 0;  // of those, rejected
  std::uint64_t spotsAdded = 0;     // spots imports have added (ever)
  // UTC seconds of the last import that ran to the end, if any did.
  std::optional<std::int64_t> lastImport;
};

}  // namespace dxtally::history::views
