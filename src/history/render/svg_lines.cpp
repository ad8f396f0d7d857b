/*
 * Builds one small line chart per grid column and joins them in a single block. The scale and both
 * position functions are worked out once, before the loop over columns, and shared by every chart;
 * computing them per column would make the heights no longer comparable. Within a chart the line's
 * points and its dots are gathered in one pass over the rows and then written out one after the
 * other.
 */
#include "history/render/svg_lines.h"

#include <algorithm>
#include <cstdint>

#include "history/render/html_text.h"
#include "history/render/svg_axis.h"

namespace dxtally::history::render {
namespace {

// Small enough that two fit a phone's width and six a wide screen's.
constexpr double kWidth = 200;
constexpr double kLeft = 56;
// Room for half the last day's label.
constexpr double kRight = 18;
constexpr double kTop = 24;
constexpr double kPlotHeight = 60;
constexpr double kBottom = 20;

std::string ShortLabel(const std::string& label) {
  // Only the length and the two dashes are tested: "2025-12-15" becomes "12-15", and a label of
  // another shape stays whole.
  const bool isDate = label.size() == 10 && label[4] == '-' && label[7] == '-';
  return isDate ? label.substr(5) : label;
}

// A point of a line, its count in data-value and in its tooltip.
std::string Point(double x, double y, std::uint64_t count, const std::string& title) {
  return "<circle cx='" + SvgNumber(x) + "' cy='" + SvgNumber(y) + "' r='2.5' data-value='" + std::to_string(count) +
         "'><title>" + EscapeHtml(title + ": " + std::to_string(count)) + "</title></circle>";
}

}  // namespace

std::string SmallMultiplesSvg(const views::Grid& grid, std::string_view label, std::string_view rowAxis) {
  // The maximum is taken over the single counts, not the row totals, because each line shows one
  // column.
  std::uint64_t largest = 0;
  for (const auto& row : grid.rows) {
    for (const std::uint64_t count : row.counts) largest = std::max(largest, count);
  }
  const CountAxis axis = NiceCountAxis(largest);
  const std::size_t points = grid.rows.size();
  const double plotWidth = kWidth - kLeft - kRight;
  const double plotBottom = kTop + kPlotHeight;
  const double height = plotBottom + kBottom;
  const auto xOf = [&](std::size_t row) {
    // A single row is put in the middle, at x 119, as the formula below would divide by 0. Three
    // rows stand at 56, 119 and 182.
    if (points < 2) return kLeft + plotWidth / 2;
    return kLeft + plotWidth * static_cast<double>(row) / static_cast<double>(points - 1);
  };
  const auto yOf = [&](std::uint64_t count) {
    // SVG's y grows downwards, so the height is taken off the bottom: with a top of 25, a count of
    // 10 lies at 84 - 60 * 10 / 25 = 60.
    return plotBottom - kPlotHeight * static_cast<double>(count) / static_cast<double>(axis.top);
  };

  std::string html = "<div class='multiples' role='group' aria-label='" + EscapeHtml(label) + ", " +
                     EscapeHtml(rowAxis) + " along each, one scale of spots for all'>";
  for (std::size_t c = 0; c < grid.columns.size(); ++c) {
    const std::string& series = grid.columns[c];
    std::string svg = SvgOpen(kWidth, height, std::string(label) + ": " + series);
    svg += SvgText(4, 15, "class='title'", series);
    // The scale's ends only: 0 and the top, the same in every chart.
    svg += SvgLine("grid", kLeft, yOf(axis.top), kLeft + plotWidth, yOf(axis.top));
    svg += SvgText(kLeft - 5, yOf(axis.top) + 4, "text-anchor='end'", GroupedCount(axis.top));
    svg += SvgText(kLeft - 5, plotBottom + 4, "text-anchor='end'", "0");
    if (points > 0) {
      svg += SvgText(xOf(0), plotBottom + 15, "text-anchor='start'", ShortLabel(grid.rows.front().label));
    }
    // With one row the first label already names it, so a second would repeat it.
    if (points > 1) {
      svg += SvgText(xOf(points - 1), plotBottom + 15, "text-anchor='end'", ShortLabel(grid.rows.back().label));
    }
    std::string line;
    std::string dots;
    for (std::size_t r = 0; r < points; ++r) {
      // A missing count is drawn as 0, so each line has a point for every row.
      const std::uint64_t count = c < grid.rows[r].counts.size() ? grid.rows[r].counts[c] : 0;
      if (r > 0) line += ' ';
      line += SvgNumber(xOf(r)) + ',' + SvgNumber(yOf(count));
      dots += Point(xOf(r), yOf(count), count, grid.rows[r].label + " " + series);
    }
    // The dots follow the polyline because SVG paints in document order, which keeps them on top
    // of the line. Each chart holds one series, so all use the same class.
    svg += "<g class='s0' data-series='" + EscapeHtml(series) + "'><polyline points='";
    svg += line;
    svg += "'/>";
    svg += dots;
    svg += "</g>";
    svg += SvgLine("axis", kLeft, plotBottom, kLeft + plotWidth, plotBottom);
    html += svg + "</svg>";
  }
  return html + "</div>";
}

}  // namespace dxtally::history::render
