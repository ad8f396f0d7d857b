/*
 * Turns the path counts into one section of HTML. PathsSection first settles whether there is
 * anything to draw, then goes over all paths once to find the bands in use and the largest count,
 * and only then draws a heatmap and a table for each path. WithBands cuts a grid down to those
 * bands for the drawing, and Lacking words what the counts leave out.
 */
#include "history/render/html_paths.h"

#include <algorithm>

#include "history/render/html_tables.h"
#include "history/render/html_text.h"
#include "history/render/svg_heatmap.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

// The grid with only the bands that some path from home has spots on, so
// that the small heatmaps share their rows as they share their scale.
views::Grid WithBands(const views::Grid& grid, const std::vector<bool>& used) {
  // used must have an entry for each column of the grid. With columns 40m, 20m, out and used true,
  // false, true, the counts {3, 0, 1} become {3, 1}; a row shorter than the columns is filled up
  // with 0. Row totals are carried over unchanged.
  views::Grid chart;
  for (std::size_t c = 0; c < grid.columns.size(); ++c)
    if (used[c]) chart.columns.push_back(grid.columns[c]);
  auto keep = [&](const views::GridRow& row) {
    views::GridRow kept{row.label, {}, row.total};
    for (std::size_t c = 0; c < grid.columns.size(); ++c)
      if (used[c]) kept.counts.push_back(c < row.counts.size() ? row.counts[c] : 0);
    return kept;
  };
  for (const auto& row : grid.rows) chart.rows.push_back(keep(row));
  chart.totals = keep(grid.totals);
  return chart;
}

// What the path counts lack of the page's period, in words.
std::string Lacking(const views::PathsView& view) {
  // Either note, both or none may come back. The start compared is that of the period really
  // counted, which can be wider than the one asked for; when it equals pathsSince, nothing is
  // lacking and no note is made.
  std::string html;
  if (view.pathsSince && views::CountedPeriod(view.context).since < *view.pathsSince) {
    html += "<p class='note'>The path counts begin <time datetime='" + utc::FormatUtcTime(*view.pathsSince) + "'>" +
            EscapeHtml(utc::FormatUtcTime(*view.pathsSince)) + "</time>" +
            (view.beforePaths > 0
                 ? ": " + GroupedCount(view.beforePaths) + " spots of the period before then are not counted by path"
                 : std::string()) +
            ".</p>";
  }
  if (view.missed > 0) {
    html += "<p class='note'>" + GroupedCount(view.missed) +
            " spots imported without a country file are not counted by path.</p>";
  }
  return html;
}

}  // namespace

std::string PathsSection(const PageFigures& figures) {
  const views::PathsView& view = figures.paths;
  std::string html = "<section><h2>Paths</h2>";
  if (!view.pathsSince) {
    return html +
           "<p class='note'>No paths: the store holds no path counts (an import with a country file, "
           "dxtally import --cty FILE, makes them).</p></section>";
  }
  // Path counts exist here but none can be shown, so the reasons from Lacking still follow.
  if (figures.home.empty() || view.paths.empty())
    return html + "<p class='note'>No paths to draw.</p>" + Lacking(view) + "</section>";
  const std::string home = EscapeHtml(figures.home);
  // Both values need the whole of the paths before the first drawing. If one path peaks at 40 and
  // another at 5, both are shaded against 40, so that the same shade means the same count in each;
  // a band used by a single path keeps its row in all.
  std::vector<bool> used(view.columns.size(), false);
  std::uint64_t largest = 0;
  for (const auto& path : view.paths) {
    for (const auto& row : path.grid.rows) {
      for (std::size_t c = 0; c < row.counts.size() && c < used.size(); ++c) {
        if (row.counts[c] != 0) used[c] = true;
        largest = std::max(largest, row.counts[c]);
      }
    }
  }
  html +=
      "<p class='meta'>From the node's continent, " + home +
      (figures.homeChosen ? " (where the spotters of most of the period's spots are; --home sets it)" : " (--home)") +
      ", to each continent: one heatmap a continent, UTC hour along and band up, all on one scale from 1 to " +
      GroupedCount(largest) + " spots; ? is a call the country file does not place.</p>";
  html += Lacking(view);
  html += HeatLegend(largest) + "<div class='pair'>";
  for (const auto& path : view.paths) {
    // The title stays unescaped, as GridTable and the caption escape it themselves; doing it here
    // would escape it twice.
    const std::string title = "Spots from " + path.from + " to " + path.to + " by UTC hour and band";
    const views::Grid chart = WithBands(path.grid, used);
    html += "<figure><figcaption>" + EscapeHtml(title) + "</figcaption>" +
            HeatmapSvg(chart, title, "UTC hour", "band", largest) + "<details><summary>The numbers</summary>" +
            GridTable(path.grid, title, "hour", "paths/" + path.from + "/" + path.to) + "</details></figure>";
  }
  return html + "</div></section>";
}

}  // namespace dxtally::history::render
