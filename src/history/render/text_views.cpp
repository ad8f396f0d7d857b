/*
 * Writes each view as plain text: Heading first, then one or more tables laid out by TextTable,
 * then closing lines with sums or sources. Grids go through GridText, except in BandsText, which
 * adds columns of its own; the views by call build their rows directly. UsedColumns picks the
 * columns of a grid once, and header and cells both follow that list, which keeps them in line.
 */
#include "history/render/text_views.h"

#include "history/render/describe.h"
#include "history/render/text_table.h"
#include "history/render/view_parts.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

std::string Count(std::uint64_t n) { return std::to_string(n); }

// The columns of a grid that hold spots (all of them where none does).
std::vector<std::size_t> UsedColumns(const views::Grid& grid) {
  // Indexes are kept rather than names, so that the same list selects from the header and from
  // each row's counts. The totals need an entry for every column, as they are read without a
  // bounds check.
  std::vector<std::size_t> used;
  for (std::size_t i = 0; i < grid.columns.size(); ++i)
    if (grid.totals.counts[i] != 0) used.push_back(i);
  return used;
}

}  // namespace

// `units`: what a part at an end of the period is counted whole as, where
// the kept spots no longer reach it: "hours", or "days" for the views by call.
std::string Heading(std::string_view title, const views::ViewContext& context, std::string_view units) {
  std::string who = context.who == views::Who::kAll ? "people and skimmers" : std::string(WhoName(context.who));
  std::string out = std::string(title) + "\n" + utc::FormatUtcTime(context.period.since) + " to " +
                    utc::FormatUtcTime(context.period.until) + ", plan " + context.plan + ", " + who + "\n";
  // The widened period is stated as well as the requested one, since the counts below cover more
  // than was asked for.
  if (context.widened) {
    out += "Counted " + utc::FormatUtcTime(context.widened->since) + " to " +
           utc::FormatUtcTime(context.widened->until) + ", by whole " + std::string(units) +
           " at the ends\n(the spots of their parts are no longer kept)\n";
  }
  if (!context.zone.empty()) {
    std::string offsets;
    // The first offset gets "UTC" and each later one ", UTC", so a period with two offsets lists
    // both in one pair of brackets.
    for (const auto& offset : context.zoneOffsets) offsets += (offsets.empty() ? "UTC" : ", UTC") + offset;
    out += "Hours and days in " + context.zone + " (" + offsets + "); the period above in UTC\n";
  }
  if (context.spots == 0) out += "No spots in this period.\n";
  // The blank line parts the heading from whatever the caller appends.
  return out + "\n";
}

std::string GridText(std::string_view corner, const views::Grid& grid, bool skipEmptyRows) {
  const auto used = UsedColumns(grid);
  TextRow header{std::string(corner)};
  for (auto i : used) header.push_back(grid.columns[i]);
  header.emplace_back("total");
  std::vector<TextRow> rows;
  // The total is the row's own and not a sum of the cells shown: it can be larger, as for a row
  // with counts 0, 0, 0 and a total of 2.
  auto add = [&](const views::GridRow& row) {
    TextRow cells{row.label};
    for (auto i : used) cells.push_back(Count(row.counts[i]));
    cells.push_back(Count(row.total));
    rows.push_back(std::move(cells));
  };
  // The test is on the total, so a row whose spots fall in no column is still kept.
  for (const auto& row : grid.rows)
    if (!skipEmptyRows || row.total != 0) add(row);
  // The totals row is added even when it is 0 and empty rows are skipped.
  add(grid.totals);
  return TextTable(header, rows);
}

std::string BandsText(const views::BandsView& view) {
  std::string out = Heading("Spots by band and mode", view.context);
  const auto used = UsedColumns(view.grid);
  TextRow header{"band"};
  for (auto i : used) header.push_back(view.grid.columns[i]);
  // These four follow the used columns in the order in which add pushes its cells; the two must
  // change together.
  for (const char* column : {"total", "before", "change", "%"}) header.emplace_back(column);
  std::vector<TextRow> rows;
  auto add = [&](const views::GridRow& row, const views::Change& change) {
    TextRow cells{row.label};
    for (auto i : used) cells.push_back(Count(row.counts[i]));
    cells.push_back(Count(row.total));
    cells.push_back(Count(change.before));
    cells.push_back(SignedText(change.delta));
    cells.push_back(PercentText(change, row.total));
    rows.push_back(std::move(cells));
  };
  // changes runs parallel to the grid's rows, one entry for each. A band with no spots now but 7
  // before is still listed, so that its loss shows; only a band empty in both periods is dropped.
  for (std::size_t i = 0; i < view.grid.rows.size(); ++i)
    if (view.grid.rows[i].total != 0 || view.changes[i].before != 0) add(view.grid.rows[i], view.changes[i]);
  add(view.grid.totals, view.totalChange);
  out += TextTable(header, rows);
  out += "\npeople " + Count(view.people) + ", skimmers " + Count(view.skimmers) +
         "\nbefore: " + utc::FormatUtcTime(view.before.since) + " to " + utc::FormatUtcTime(view.before.until) + "\n";
  return out;
}

std::string HoursText(const views::HoursView& view) {
  // An empty zone in the context means the hours are in UTC.
  const std::string zone = view.context.zone.empty() ? "UTC" : view.context.zone;
  // Hours without spots keep their rows, so a quiet hour shows as 0 instead of vanishing from the
  // sequence.
  return Heading("Spots by " + zone + " hour and band", view.context) + GridText("hour", view.grid, false);
}

std::string DaysText(const views::DaysView& view) {
  const std::string zone = view.context.zone.empty() ? "UTC" : view.context.zone;
  // As with the hours, days without spots stay in the table.
  return Heading("Spots by " + zone + " day and band", view.context) + GridText("day", view.grid, false);
}

std::string SpottersText(const views::SpottersView& view) {
  std::string title = "Top spotters";
  if (view.band) title += " on " + *view.band;
  std::string out = Heading(title, view.context, "days");
  std::vector<TextRow> rows;
  // Rank and order come from the view; nothing is sorted here.
  for (const auto& row : view.rows)
    rows.push_back({std::to_string(row.rank), row.call, Count(row.spots), ShareText(row.share),
                    row.skimmer ? "skimmer" : "person"});
  out += TextTable({"#", "spotter", "spots", "share", "kind"}, rows);
  out += "\n" + Count(view.spotters) + " spotters, " + Count(view.total) + " spots\n";
  return out;
}

std::string DxText(const views::DxView& view) {
  std::string out = Heading("Most spotted DX", view.context, "days");
  std::vector<TextRow> rows;
  // Joins without a blank after the comma: "40m" and "20m" become "40m,20m", and an empty list
  // gives an empty cell.
  auto join = [](const std::vector<std::string>& labels) {
    std::string text;
    for (const auto& label : labels) text += (text.empty() ? "" : ",") + label;
    return text;
  };
  for (const auto& row : view.rows)
    rows.push_back(
        {std::to_string(row.rank), row.call, Count(row.spots), ShareText(row.share), join(row.bands), join(row.modes)});
  out += TextTable({"#", "dx", "spots", "share", "bands", "modes"}, rows);
  out += "\n" + Count(view.calls) + " DX calls, " + Count(view.total) + " spots\n";
  return out;
}

std::string ContinentsText(const views::ContinentsView& view) {
  std::string out = Heading("Continents and entities", view.context, "days");
  // With an error the heading and the reason are the whole text, and none of the tables is built.
  if (view.ctyError) return out + "No continents: " + *view.ctyError + "\n";
  out += "Spotter's continent by band\n" + GridText("cont", view.spotters, true);
  out += "\nDX's continent by band\n" + GridText("cont", view.dx, true);
  std::vector<TextRow> rows;
  bool anyNotDxcc = false;
  for (const auto& row : view.entities) {
    // Collected while the rows are built, so the footnote appears only when a listed entity
    // carries the star.
    anyNotDxcc = anyNotDxcc || !row.dxcc;
    rows.push_back(
        {std::to_string(row.rank), row.name + (row.dxcc ? "" : " *"), row.prefix, row.continent, Count(row.spots)});
  }
  out += "\nMost spotted entities\n" + TextTable({"#", "entity", "prefix", "cont", "spots"}, rows);
  if (anyNotDxcc) out += "* not a DXCC entity (counted only for some contests)\n";
  out += "\ncty.dat: " + view.ctyPath + (view.ctyVersion.empty() ? "" : " (" + view.ctyVersion + ")") + "\n";
  return out;
}

}  // namespace dxtally::history::render
