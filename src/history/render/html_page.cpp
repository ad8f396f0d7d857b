/*
 * Builds the whole HTML page as one string from figures that are already counted. RenderHtmlPage
 * writes the head and the lines about the period, then appends the sections from top to bottom.
 * The sections for bands, hours, days and continents draw a grid trimmed by WithoutEmpty but hand
 * the full one to the table. The period, plan and kind of spotter in the heading come from the
 * bands view's context, so the other views have to be of the same period and choice.
 */
#include "history/render/html_page.h"

#include <algorithm>
#include <cstdint>

#include "history/render/chart_grid.h"
#include "history/render/html_paths.h"
#include "history/render/html_style.h"
#include "history/render/html_tables.h"
#include "history/render/html_text.h"
#include "history/render/svg_axis.h"
#include "history/render/svg_bars.h"
#include "history/render/svg_heatmap.h"
#include "history/render/svg_lines.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

// A period longer than this has its days drawn as lines, which show a trend;
// up to it the table says it better.
constexpr std::int64_t kLongestWithoutLines = 2 * utc::kSecondsPerDay;

// The title where the page was given none.
constexpr std::string_view kDefaultTitle = "Spots of the node";

// "2026-12-23 18:30", with its seconds only where it has some; UTC.
std::string MinuteText(std::int64_t seconds) {
  std::string text = utc::FormatUtcTime(seconds);
  if (const std::size_t t = text.find('T'); t != std::string::npos) text[t] = ' ';
  // The Z has to go before the seconds are looked at, as the next test wants them at the end.
  // 2026-12-23T18:30:00Z becomes 2026-12-23 18:30, and 18:00:00 loses only its last :00.
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  if (text.size() > 3 && text.ends_with(":00")) text.resize(text.size() - 3);
  return text;
}

// A time to the minute for the reader, to the second for a program.
std::string Time(std::int64_t seconds) {
  return "<time datetime='" + utc::FormatUtcTime(seconds) + "'>" + MinuteText(seconds) + "</time>";
}

// Where an end of the period lies before the kept spots, the hour counts
// count its part hour whole: the page says which period it counted.
std::string CountedNote(const views::ViewContext& context) {
  if (!context.widened) return {};
  return "<p class='meta' data-key='counted_period'>Counted from " + Time(context.widened->since) + " to " +
         Time(context.widened->until) +
         " UTC, by whole hours at the ends (the spots of their parts are no longer kept)</p>";
}

// Reads on from "spots of" in the heading, so everyone is spelled out here where WhoName says all.
std::string_view WhoText(views::Who who) {
  switch (who) {
    case views::Who::kPeople: return "people";
    case views::Who::kSkimmers: return "skimmers";
    case views::Who::kAll: break;
  }
  return "people and skimmers";
}

// The reader sees the grouped count, while data-value holds the plain digits for a program. The
// key goes into the attribute as it stands, so it has to be free of quotes and markup.
std::string HeadlineItem(std::string_view label, std::uint64_t count, std::string_view key) {
  return "<div><dt>" + EscapeHtml(label) + "</dt><dd data-key='headline/" + std::string(key) + "' data-value='" +
         std::to_string(count) + "'>" + GroupedCount(count) + "</dd></div>";
}

std::string HeadlineSection(const PageFigures& figures) {
  // The count now and the one before both come from the bands view, so that the change shown fits
  // the two numbers beside it.
  const std::uint64_t spots = figures.bands.context.spots;
  const std::uint64_t before = figures.bands.totalChange.before;
  std::string html = "<section><h2>The period in figures</h2><dl class='headline'>";
  html += HeadlineItem("spots", spots, "spots");
  html += HeadlineItem("by people", figures.bands.people, "people");
  html += HeadlineItem("by skimmers", figures.bands.skimmers, "skimmers");
  html += HeadlineItem("spotters", figures.spotters.spotters, "spotters");
  html += HeadlineItem("DX calls", figures.dx.calls, "dx");
  html += HeadlineItem("spots before", before, "before");
  html += "<div><dt>change</dt><dd data-key='headline/change' data-value='" +
          std::to_string(figures.bands.totalChange.delta) + "'>" + EscapeHtml(ChangeText(spots, before)) +
          "</dd></div>";
  html += "</dl><p class='meta'>The period before: " + Time(figures.bands.before.since) + " to " +
          Time(figures.bands.before.until) + ".</p>";
  if (spots == 0) html += "<p class='note'>No spots in this period.</p>";
  return html + "</section>";
}

// Looks at the cells only, not at the totals, as a heatmap colours cells; a grid with no cells
// gives 0.
std::uint64_t Largest(const views::Grid& grid) {
  std::uint64_t largest = 0;
  for (const auto& row : grid.rows) {
    for (const std::uint64_t count : row.counts) largest = std::max(largest, count);
  }
  return largest;
}

// A chart of chart's counts with its title, its legend and its numbers in a
// table that opens; a chart without a spot is not drawn, as an empty frame
// says nothing.
std::string Figure(std::string_view title, const views::Grid& chart, const std::string& svg, const std::string& legend,
                   const std::string& table) {
  // The caller has already built the drawing and the legend; with a total of 0 both are dropped,
  // and the table of numbers stays.
  const std::string drawing = chart.totals.total == 0 ? "<p class='note'>No spots to draw.</p>" : svg + legend;
  return "<figure><figcaption>" + EscapeHtml(title) + "</figcaption>" + drawing +
         "<details><summary>The numbers</summary>" + table + "</details></figure>";
}

std::string BandsSection(const views::BandsView& view) {
  const std::string title = "Spots by band and mode";
  // Bands without spots get no bar. The table below takes view.grid instead, since view.changes
  // follows the rows of the full grid and would not match the trimmed one.
  const views::Grid chart = WithoutEmpty(view.grid, true);
  // A row's total can exceed the sum of its cells: cells of 0 with a total of 2 leave 2 spots of
  // no mode. One such row is enough for the legend to name that part.
  const bool someOfNoMode = std::any_of(chart.rows.begin(), chart.rows.end(), [](const views::GridRow& row) {
    std::uint64_t counted = 0;
    for (const std::uint64_t count : row.counts) counted += count;
    return row.total > counted;
  });
  const std::string legend = SeriesLegend(chart.columns, someOfNoMode ? "no mode (out of the plan)" : "");
  return "<section><h2>Bands and modes</h2>" +
         Figure(title, chart, StackedBarsSvg(chart, title, "band", "spots"), legend,
                GridTable(view.grid, title, "band", "bands", &view.changes)) +
         "</section>";
}

// "UTC", or the time zone the hours and days are in (--tz).
std::string ZoneText(const views::ViewContext& context) {
  return context.zone.empty() ? std::string("UTC") : EscapeHtml(context.zone);
}

std::string HoursSection(const views::HoursView& view) {
  const std::string zone = ZoneText(view.context);
  const std::string title = "Spots by " + zone + " hour and band, summed over the period";
  // Only empty bands go; hours without spots keep their rows, so the hours still follow each other
  // without gaps.
  const views::Grid chart = WithoutEmpty(view.grid, false);
  return "<section><h2>Hours</h2>" +
         Figure(title, chart, HeatmapSvg(chart, title, zone + " hour", "band"), HeatLegend(Largest(chart)),
                GridTable(view.grid, title, "hour", "hours")) +
         "</section>";
}

std::string DaysSection(const views::DaysView& view) {
  const std::string zone = ZoneText(view.context);
  const std::string title = "Spots by " + zone + " day and band";
  std::string html = "<section><h2>Days</h2>";
  const views::Period period = view.context.period;
  // Exactly 48 hours is still a table alone, 49 hours gets lines. A single row is not enough
  // either, as a line needs two points. The trimmed grid below keeps days without spots, so a
  // quiet day shows as 0 instead of closing up.
  if (period.until - period.since > kLongestWithoutLines && view.grid.rows.size() > 1) {
    // One small chart a band, on one scale, so that no two bands' lines
    // need telling apart and their heights compare.
    const views::Grid chart = WithoutEmpty(view.grid, false);
    // Names the top of the scale in words, worked out from the largest cell of the same trimmed
    // grid that is drawn.
    const std::string key = "<p class='meta'>One chart a band: " + zone +
                            " day along each, spots up each, all on the "
                            "one scale from 0 to " +
                            GroupedCount(NiceCountAxis(Largest(chart)).top) + ".</p>";
    html += Figure(title, chart, SmallMultiplesSvg(chart, title, zone + " day"), key,
                   GridTable(view.grid, title, "day", "days"));
  } else {
    // With no drawing above it the table stands open, not folded away as Figure does.
    html += GridTable(view.grid, title, "day", "days");
  }
  return html + "</section>";
}

std::string CallsSection(const PageFigures& figures) {
  return "<section><h2>Spotters and DX</h2><div class='columns'>" + SpottersTable(figures.spotters) +
         DxTable(figures.dx) + "</div></section>";
}

std::string ContinentFigure(const views::Grid& grid, std::string_view whose, std::string_view key) {
  const std::string title = "Spots by " + std::string(whose) + " continent and band";
  // Continents have no sequence to keep, unlike hours and days, so their empty rows go as well.
  const views::Grid chart = WithoutEmpty(grid, true);
  return Figure(title, chart, HeatmapSvg(chart, title, std::string(whose) + " continent", "band"),
                HeatLegend(Largest(chart)), GridTable(grid, title, "continent", key));
}

std::string ContinentsSection(const views::ContinentsView& view) {
  std::string html = "<section><h2>Continents</h2>";
  // Without the continents there are no grids to show, so the reason takes their place and the
  // section is closed here.
  if (view.ctyError) {
    return html + "<p class='note'>No continents: " + EscapeHtml(*view.ctyError) + "</p></section>";
  }
  html += "<p class='meta'>Calls placed by " + EscapeHtml(view.ctyPath);
  if (!view.ctyVersion.empty()) html += " (" + EscapeHtml(view.ctyVersion) + ")";
  html += "; ? is a call it does not place.</p>";
  html += "<div class='pair'>" + ContinentFigure(view.spotters, "spotter's", "continents/spotter") +
          ContinentFigure(view.dx, "DX's", "continents/dx") + "</div>";
  return html + EntitiesTable(view) + "</section>";
}

}  // namespace

std::string RenderHtmlPage(const PageFigures& figures) {
  const views::ViewContext& context = figures.bands.context;
  std::string plan = EscapeHtml(context.plan);
  if (!context.planVersion.empty()) plan += " (version " + EscapeHtml(context.planVersion) + ")";
  // Escaped once here, as the same text goes into both the title element and the heading.
  const std::string title = EscapeHtml(figures.title.empty() ? kDefaultTitle : std::string_view(figures.title));
  // A meta refresh reloads the page with no script; the next page is due
  // within the refresh from the time this one was made.
  std::string refresh;
  std::string nextUpdate;
  if (figures.refresh) {
    refresh = R"(<meta http-equiv="refresh" content=")" + std::to_string(*figures.refresh) + R"(">)";
    // The due time is rounded up and the time made is rounded down, so the page does not promise
    // too early: made at 18:30:20 with a refresh of 300 seconds, it says made 18:30 and next by
    // 18:36.
    nextUpdate = " · next update expected by " + Time(utc::CeilTo(figures.madeAt + *figures.refresh, 60)) + " UTC";
  }
  // The order in the head matters: browsers look for the charset near the start of the document,
  // and a policy in a meta element applies only to what follows it, so it stands before the style.
  // The refresh is an empty string where none was asked for.
  std::string html = "<!DOCTYPE html>\n<html lang='en'><head><meta charset='utf-8'>" + refresh +
                     "<meta name='viewport' content='width=device-width, initial-scale=1'>"
                     R"(<meta http-equiv="Content-Security-Policy" content=")" +
                     std::string(kPagePolicy) + R"("><title>)" + title + ": spots " + MinuteText(context.period.since) +
                     " to " + MinuteText(context.period.until) + " UTC</title><style>" + std::string(PageStyle()) +
                     "</style></head>\n<body><main><header><h1>" + title + "</h1><p class='meta'>Spots from " +
                     Time(context.period.since) + " to " + Time(context.period.until) +
                     " UTC (the end not included) · plan " + plan + " · spots of " + std::string(WhoText(context.who)) +
                     "</p>" + CountedNote(context) + "<p class='meta'>Made " + Time(utc::FloorTo(figures.madeAt, 60)) +
                     " UTC" + nextUpdate + "</p></header>\n";
  html += HeadlineSection(figures) + "\n";
  // Side by side on a wide screen.
  html += "<div class='pair'>" + BandsSection(figures.bands) + HoursSection(figures.hours) + "</div>\n";
  html += DaysSection(figures.days) + "\n";
  html += CallsSection(figures) + "\n";
  html += ContinentsSection(figures.continents) + "\n";
  // Takes all the figures, not one view, as the paths need the home continent and how it was
  // chosen.
  html += PathsSection(figures) + "\n";
  return html + "<footer>Made by dxtally from its history of spots.</footer></main></body></html>\n";
}

}  // namespace dxtally::history::render
