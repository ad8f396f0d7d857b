#include "history/render/html_page.h"

#include <algorithm>
#include <cstdint>

#include "history/render/html_style.h"
#include "history/render/html_tables.h"
#include "history/render/html_text.h"
#include "history/render/svg_bars.h"
#include "history/render/svg_heatmap.h"
#include "history/render/svg_lines.h"

namespace dxtally::history::render {
namespace {

// Past this many days a line chart of days shows a trend; up to it the
// table says it better.
constexpr std::size_t kDaysForLines = 2;

std::string Time(const std::string& iso) {
  return "<time datetime=\"" + EscapeHtml(iso) + "\">" + EscapeHtml(iso) + "</time>";
}

std::string HeadlineItem(std::string_view label, std::uint64_t count, std::string_view key) {
  return "<div><dt>" + EscapeHtml(label) + "</dt><dd data-key=\"headline/" + std::string(key) + "\" data-value=\"" +
         std::to_string(count) + "\">" + GroupedCount(count) + "</dd></div>";
}

std::string HeadlineSection(const Headline& headline) {
  std::string html = "<section><h2>The period in figures</h2><dl class=\"headline\">";
  html += HeadlineItem("spots", headline.spots, "spots");
  html += HeadlineItem("by people", headline.people, "people");
  html += HeadlineItem("by skimmers", headline.skimmers, "skimmers");
  html += HeadlineItem("spotters", headline.spotters, "spotters");
  html += HeadlineItem("DX calls", headline.dxCalls, "dx");
  if (headline.previousSpots) {
    html += HeadlineItem("spots the period before", *headline.previousSpots, "previous");
    html +=
        "<div><dt>change</dt><dd>" + EscapeHtml(ChangeText(headline.spots, *headline.previousSpots)) + "</dd></div>";
  }
  return html + "</dl></section>";
}

std::uint64_t Largest(const CountGrid& grid) {
  std::uint64_t largest = 0;
  for (const auto& row : grid.counts) {
    for (const std::uint64_t count : row) largest = std::max(largest, count);
  }
  return largest;
}

// A chart with its title, its legend and its numbers in a table that opens.
std::string Figure(std::string_view title, const std::string& svg, const std::string& legend,
                   const std::string& table) {
  return "<figure><figcaption>" + EscapeHtml(title) + "</figcaption>" + svg + legend +
         "<details><summary>The numbers</summary>" + table + "</details></figure>";
}

std::string BandsSection(const CountGrid& grid) {
  const std::string title = "Spots by band and mode";
  return "<section><h2>Bands and modes</h2>" +
         Figure(title, StackedBarsSvg(grid, title, "band", "spots"), SeriesLegend(grid.columnLabels),
                GridTable(grid, title, "band", "bands")) +
         "</section>";
}

std::string HoursSection(const CountGrid& grid) {
  const std::string title = "Spots by UTC hour and band, summed over the period";
  return "<section><h2>Hours</h2>" +
         Figure(title, HeatmapSvg(grid, title, "UTC hour", "band"), HeatLegend(Largest(grid)),
                GridTable(grid, title, "hour", "hours")) +
         "</section>";
}

std::string DaysSection(const CountGrid& grid) {
  const std::string title = "Spots by UTC day and band";
  std::string html = "<section><h2>Days</h2>";
  if (grid.rowLabels.size() > kDaysForLines) {
    html += Figure(title, LinesSvg(grid, title, "UTC day", "spots"), SeriesLegend(grid.columnLabels),
                   GridTable(grid, title, "day", "days"));
  } else {
    html += GridTable(grid, title, "day", "days");
  }
  return html + "</section>";
}

std::string CallsSection(const PageFigures& figures) {
  return "<section><h2>Spotters and DX</h2><div class=\"columns\">" +
         RankingTable(figures.topSpotters, "Top spotters", "spotters", "") +
         RankingTable(figures.topDx, "Most spotted DX", "dx", "bands and modes") + "</div></section>";
}

std::string ContinentFigure(const CountGrid& grid, std::string_view whose, std::string_view key) {
  const std::string title = "Spots by " + std::string(whose) + " continent and band";
  return Figure(title, HeatmapSvg(grid, title, std::string(whose) + " continent", "band"), HeatLegend(Largest(grid)),
                GridTable(grid, title, "continent", key));
}

std::string ContinentsSection(const PageFigures& figures) {
  std::string html = "<section><h2>Continents</h2>";
  if (figures.spotterContinents) html += ContinentFigure(*figures.spotterContinents, "spotter's", "continents/spotter");
  if (figures.dxContinents) html += ContinentFigure(*figures.dxContinents, "DX's", "continents/dx");
  if (!figures.spotterContinents && !figures.dxContinents) {
    html += "<p class=\"note\">" + EscapeHtml(figures.continentsNote) + "</p>";
  }
  return html + "</section>";
}

}  // namespace

std::string RenderHtmlPage(const PageFigures& figures) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      std::string(kPagePolicy) + "\"><title>dxtally: spots " + EscapeHtml(figures.since) + " to " +
      EscapeHtml(figures.until) + "</title><style>" + std::string(PageStyle()) +
      "</style></head>\n<body><main><header><h1>Spots of the node</h1><p class=\"meta\">From " + Time(figures.since) +
      " to " + Time(figures.until) + " (UTC, the end not included) · plan " + EscapeHtml(figures.plan) +
      " · spotters: " + EscapeHtml(figures.who) + "</p><p class=\"meta\">Made " + Time(figures.madeAt) +
      " UTC</p></header>\n";
  html += HeadlineSection(figures.headline) + "\n";
  html += BandsSection(figures.bandModes) + "\n";
  html += HoursSection(figures.hourBands) + "\n";
  html += DaysSection(figures.dayBands) + "\n";
  html += CallsSection(figures) + "\n";
  html += ContinentsSection(figures) + "\n";
  return html + "<footer>Made by dxtally from its history of spots.</footer></main></body></html>\n";
}

}  // namespace dxtally::history::render
