#include "history/render/svg_lines.h"

#include <algorithm>
#include <cstdint>

#include "history/render/html_text.h"
#include "history/render/svg_axis.h"

namespace dxtally::history::render {
namespace {

constexpr double kWidth = 480;
constexpr double kLeft = 64;
// Room for half the last day's label.
constexpr double kRight = 28;
constexpr double kTop = 10;
constexpr double kPlotHeight = 200;
constexpr double kBottom = 44;
constexpr std::size_t kMostRowLabels = 7;

std::string ShortLabel(const std::string& label) {
  const bool isDate = label.size() == 10 && label[4] == '-' && label[7] == '-';
  return isDate ? label.substr(5) : label;
}

// A point of a line, its count in data-value and in its tooltip.
std::string Point(const std::string& series, double x, double y, std::uint64_t count, const std::string& title) {
  return "<circle class='" + series + "' cx='" + SvgNumber(x) + "' cy='" + SvgNumber(y) + "' r='2.5' data-value='" +
         std::to_string(count) + "'><title>" + EscapeHtml(title + ": " + std::to_string(count)) + "</title></circle>";
}

}  // namespace

std::string LinesSvg(const views::Grid& grid, std::string_view label, std::string_view rowAxis,
                     std::string_view countAxis) {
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
    if (points < 2) return kLeft + plotWidth / 2;
    return kLeft + plotWidth * static_cast<double>(row) / static_cast<double>(points - 1);
  };
  const auto yOf = [&](std::uint64_t count) {
    return plotBottom - kPlotHeight * static_cast<double>(count) / static_cast<double>(axis.top);
  };

  std::string svg = SvgOpen(kWidth, height, label);
  for (std::uint64_t tick = 0; tick <= axis.top; tick += axis.step) {
    svg += SvgLine("grid", kLeft, yOf(tick), kLeft + plotWidth, yOf(tick));
    svg += SvgText(kLeft - 6, yOf(tick) + 4, "text-anchor='end'", GroupedCount(tick));
  }
  const std::size_t labelEvery = points <= kMostRowLabels ? 1 : (points + kMostRowLabels - 1) / kMostRowLabels;
  for (std::size_t r = 0; r < points; r += labelEvery) {
    svg += SvgText(xOf(r), plotBottom + 14, "text-anchor='middle'", ShortLabel(grid.rows[r].label));
  }
  for (std::size_t c = 0; c < grid.columns.size(); ++c) {
    const std::string series = SeriesClass(c);
    std::string line;
    std::string dots;
    for (std::size_t r = 0; r < points; ++r) {
      const std::uint64_t count = c < grid.rows[r].counts.size() ? grid.rows[r].counts[c] : 0;
      if (r > 0) line += ' ';
      line += SvgNumber(xOf(r));
      line += ',';
      line += SvgNumber(yOf(count));
      dots += Point(series, xOf(r), yOf(count), count, grid.rows[r].label + " " + grid.columns[c]);
    }
    svg += "<g class='";
    svg += series;
    svg += "'><polyline points='";
    svg += line;
    svg += "'/>";
    svg += dots;
    svg += "</g>";
  }
  svg += "<line class='axis' x1='" + SvgNumber(kLeft) + "' y1='" + SvgNumber(plotBottom) + "' x2='" +
         SvgNumber(kLeft + plotWidth) + "' y2='" + SvgNumber(plotBottom) + "'/>";
  svg += SvgText(kLeft + plotWidth / 2, height - 6, "class='title' text-anchor='middle'", rowAxis);
  svg +=
      SvgText(14, kTop + kPlotHeight / 2,
              "class='title' text-anchor='middle' transform='rotate(-90 14 " + SvgNumber(kTop + kPlotHeight / 2) + ")'",
              countAxis);
  return svg + "</svg>";
}

}  // namespace dxtally::history::render
