/*
 * Draws a grid as horizontal stacked bars, one bar for each row and one part for each column with
 * a count. The largest row total sets the axis, and xOf turns counts into positions on it. The SVG
 * is a single string in which later elements cover earlier ones, so the order of appending
 * matters: grid lines, bars, then the axis line and titles.
 */
#include "history/render/svg_bars.h"

#include <algorithm>
#include <cstdint>

#include "history/render/html_text.h"
#include "history/render/svg_axis.h"

namespace dxtally::history::render {
namespace {

constexpr double kWidth = 480;
constexpr double kLeft = 64;
constexpr double kRight = 24;
constexpr double kTop = 8;
constexpr double kRowPitch = 22;
constexpr double kBarHeight = 16;
constexpr double kBottom = 44;

// A part of a bar; series names what it counts, for a reader of the markup.
std::string Part(const std::string& classes, const std::string& series, double x, double y, double width,
                 std::uint64_t count, const std::string& title) {
  return "<rect class='" + classes + "' data-series='" + EscapeHtml(series) + "' x='" + SvgNumber(x) + "' y='" +
         SvgNumber(y) + "' width='" + SvgNumber(width) + "' height='" + SvgNumber(kBarHeight) + "' data-value='" +
         std::to_string(count) + "'><title>" + EscapeHtml(title + ": " + std::to_string(count)) + "</title></rect>";
}

}  // namespace

std::string StackedBarsSvg(const views::Grid& grid, std::string_view label, std::string_view rowAxis,
                           std::string_view countAxis) {
  std::uint64_t largest = 0;
  // Uses the row's total and not the sum of its columns, so that the "no mode" part fits on the
  // axis too.
  for (const auto& row : grid.rows) largest = std::max(largest, row.total);
  const CountAxis axis = NiceCountAxis(largest);
  const double plotWidth = kWidth - kLeft - kRight;
  const double plotBottom = kTop + kRowPitch * static_cast<double>(grid.rows.size());
  const double height = plotBottom + kBottom;
  // The plot is 480 - 64 - 24 = 392 wide. With a top of 8, a count of 4 lies at 64 + 392 * 4/8 =
  // 260. The top is at least 1, so an empty grid divides by no zero.
  const auto xOf = [&](std::uint64_t count) {
    return kLeft + plotWidth * static_cast<double>(count) / static_cast<double>(axis.top);
  };

  std::string svg = SvgOpen(kWidth, height, label);
  // Grid lines and tick labels first, so that the bars lie over them.
  for (std::uint64_t tick = 0; tick <= axis.top; tick += axis.step) {
    svg += SvgLine("grid", xOf(tick), kTop, xOf(tick), plotBottom);
    svg += SvgText(xOf(tick), plotBottom + 14, "text-anchor='middle'", GroupedCount(tick));
  }
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    const views::GridRow& row = grid.rows[r];
    const double y = kTop + kRowPitch * static_cast<double>(r) + (kRowPitch - kBarHeight) / 2;
    svg += SvgText(kLeft - 6, y + kBarHeight - 4, "text-anchor='end'", row.label);
    // The count already drawn in this row; each part starts where the one before it ended.
    std::uint64_t before = 0;
    for (std::size_t c = 0; c < row.counts.size() && c < grid.columns.size(); ++c) {
      if (row.counts[c] == 0) continue;
      const double x = xOf(before);
      before += row.counts[c];
      svg += Part(SeriesClass(c), grid.columns[c], x, y, xOf(before) - x, row.counts[c],
                  row.label + " " + grid.columns[c]);
    }
    // What the columns leave over: a total of 8 with 7 in columns gives a part of 1. The
    // comparison also keeps the unsigned subtraction from wrapping.
    if (row.total > before) {
      svg += Part("rest", "no mode", xOf(before), y, xOf(row.total) - xOf(before), row.total - before, row.label);
    }
  }
  svg += "<line class='axis' x1='" + SvgNumber(kLeft) + "' y1='" + SvgNumber(kTop) + "' x2='" + SvgNumber(kLeft) +
         "' y2='" + SvgNumber(plotBottom) + "'/>";
  svg += SvgText(kLeft + plotWidth / 2, height - 6, "class='title' text-anchor='middle'", countAxis);
  // The rotation turns about the text's own anchor point, so both must use the same coordinates.
  svg += SvgText(
      14, kTop + (plotBottom - kTop) / 2,
      "class='title' text-anchor='middle' transform='rotate(-90 14 " + SvgNumber(kTop + (plotBottom - kTop) / 2) + ")'",
      rowAxis);
  return svg + "</svg>";
}

}  // namespace dxtally::history::render
