#include "history/render/svg_bars.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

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

std::uint64_t RowTotal(const std::vector<std::uint64_t>& row) {
  return std::accumulate(row.begin(), row.end(), std::uint64_t{0});
}

}  // namespace

std::string StackedBarsSvg(const CountGrid& grid, std::string_view label, std::string_view rowAxis,
                           std::string_view countAxis) {
  std::uint64_t largest = 0;
  for (const auto& row : grid.counts) largest = std::max(largest, RowTotal(row));
  const CountAxis axis = NiceCountAxis(largest);
  const double plotWidth = kWidth - kLeft - kRight;
  const double plotBottom = kTop + kRowPitch * static_cast<double>(grid.rowLabels.size());
  const double height = plotBottom + kBottom;
  const auto xOf = [&](std::uint64_t count) {
    return kLeft + plotWidth * static_cast<double>(count) / static_cast<double>(axis.top);
  };

  std::string svg = SvgOpen(kWidth, height, label);
  // Grid lines and tick labels first, so that the bars lie over them.
  for (std::uint64_t tick = 0; tick <= axis.top; tick += axis.step) {
    const std::string x = SvgNumber(xOf(tick));
    svg += "<line class=\"grid\" x1=\"" + x + "\" y1=\"" + SvgNumber(kTop) + "\" x2=\"" + x + "\" y2=\"" +
           SvgNumber(plotBottom) + "\"/>";
    svg += SvgText(xOf(tick), plotBottom + 14, "text-anchor=\"middle\"", GroupedCount(tick));
  }
  for (std::size_t r = 0; r < grid.rowLabels.size(); ++r) {
    const double y = kTop + kRowPitch * static_cast<double>(r) + (kRowPitch - kBarHeight) / 2;
    svg += SvgText(kLeft - 6, y + kBarHeight - 4, "text-anchor=\"end\"", grid.rowLabels[r]);
    std::uint64_t before = 0;
    const auto& row = grid.counts[r];
    for (std::size_t c = 0; c < row.size() && c < grid.columnLabels.size(); ++c) {
      if (row[c] == 0) continue;
      const double x = xOf(before);
      before += row[c];
      svg += "<rect class=\"" + SeriesClass(c) + "\" x=\"" + SvgNumber(x) + "\" y=\"" + SvgNumber(y) + "\" width=\"" +
             SvgNumber(xOf(before) - x) + "\" height=\"" + SvgNumber(kBarHeight) + "\" data-value=\"" +
             std::to_string(row[c]) + "\"><title>" +
             EscapeHtml(grid.rowLabels[r] + " " + grid.columnLabels[c] + ": " + std::to_string(row[c])) +
             "</title></rect>";
    }
  }
  svg += "<line class=\"axis\" x1=\"" + SvgNumber(kLeft) + "\" y1=\"" + SvgNumber(kTop) + "\" x2=\"" +
         SvgNumber(kLeft) + "\" y2=\"" + SvgNumber(plotBottom) + "\"/>";
  svg += SvgText(kLeft + plotWidth / 2, height - 6, "class=\"title\" text-anchor=\"middle\"", countAxis);
  svg += SvgText(14, kTop + (plotBottom - kTop) / 2,
                 "class=\"title\" text-anchor=\"middle\" transform=\"rotate(-90 14 " +
                     SvgNumber(kTop + (plotBottom - kTop) / 2) + ")\"",
                 rowAxis);
  return svg + "</svg>";
}

}  // namespace dxtally::history::render
