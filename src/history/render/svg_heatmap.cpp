/*
 * Draws a grid as an SVG of shaded cells, turned on its side: the grid's rows run along the x axis
 * and its columns run down. The largest count is settled first, since each cell's shade is
 * relative to it; then come the sizes, the cells and the labels. HeatShade and HeatShadeFloor
 * apply the same square law in opposite directions, so a change to one must be made to the other.
 */
#include "history/render/svg_heatmap.h"

#include <algorithm>

#include "history/render/html_text.h"
#include "history/render/svg_axis.h"

namespace dxtally::history::render {
namespace {

constexpr double kWidth = 480;
constexpr double kLeft = 64;
constexpr double kRight = 8;
constexpr double kTop = 8;
constexpr double kCellHeight = 18;
constexpr double kBottom = 40;
// Past this many columns only every third is labelled: 24 labels do not fit
// a phone's width.
constexpr std::size_t kMostColumnLabels = 12;

}  // namespace

std::uint64_t HeatShade(std::uint64_t count, std::uint64_t largest) {
  // Without this test a count of 0 would pass the first comparison below and take shade 1.
  if (count == 0 || largest == 0) return 0;
  // The least shade s with sqrt(count / largest) <= s / shades, in whole
  // numbers: count * shades^2 <= largest * s^2 (in long double, as a count
  // near 2^64 would overflow).
  const auto ratio = static_cast<long double>(count) * kHeatShades * kHeatShades;
  // With largest 25, a count of 9 gives 225, which first fits at shade 3 (25 * 9); 10 gives 250
  // and takes shade 4. A count above largest falls out of the loop into the darkest shade.
  for (std::uint64_t shade = 1; shade < kHeatShades; ++shade) {
    if (ratio <= static_cast<long double>(largest) * static_cast<long double>(shade * shade)) return shade;
  }
  return kHeatShades;
}

std::uint64_t HeatShadeFloor(std::uint64_t shade, std::uint64_t largest) {
  if (shade <= 1) return 1;
  // Just past largest * ((shade - 1) / shades)^2.
  const std::uint64_t below = shade - 1;
  // With largest 25, shade 4 starts at 25 * 9 / 25 + 1 = 10, the first count HeatShade puts there.
  return static_cast<std::uint64_t>(static_cast<long double>(largest) * static_cast<long double>(below * below) /
                                    (kHeatShades * kHeatShades)) +
         1;
}

std::string HeatmapSvg(const views::Grid& grid, std::string_view label, std::string_view columnAxis,
                       std::string_view rowAxis, std::uint64_t largest) {
  if (largest == 0)
    for (const auto& row : grid.rows) {
      for (const std::uint64_t count : row.counts) largest = std::max(largest, count);
    }
  const std::size_t columns = grid.rows.size();
  const std::size_t rows = grid.columns.size();
  // For 24 grid rows a cell is 408 / 24 = 17 wide; the test avoids dividing by 0 on an empty grid.
  const double cellWidth = columns == 0 ? 0 : (kWidth - kLeft - kRight) / static_cast<double>(columns);
  const double plotBottom = kTop + kCellHeight * static_cast<double>(rows);
  const double height = plotBottom + kBottom;

  std::string svg = SvgOpen(kWidth, height, label);
  for (std::size_t r = 0; r < rows; ++r) {
    const double y = kTop + kCellHeight * static_cast<double>(r);
    svg += SvgText(kLeft - 6, y + kCellHeight - 5, "text-anchor='end'", grid.columns[r]);
    for (std::size_t c = 0; c < columns; ++c) {
      // A row with fewer counts than the grid has columns is filled up with 0.
      const std::uint64_t count = r < grid.rows[c].counts.size() ? grid.rows[c].counts[r] : 0;
      svg += "<rect class='h" + std::to_string(HeatShade(count, largest)) + "' x='" +
             SvgNumber(kLeft + cellWidth * static_cast<double>(c)) + "' y='" + SvgNumber(y) + "' width='" +
             SvgNumber(cellWidth) + "' height='" + SvgNumber(kCellHeight) + "' data-value='" + std::to_string(count) +
             "'><title>" + EscapeHtml(grid.rows[c].label + " " + grid.columns[r] + ": " + std::to_string(count)) +
             "</title></rect>";
    }
  }
  // 24 columns get labels at 0, 3, ... 21, eight in all.
  const std::size_t labelEvery = columns > kMostColumnLabels ? 3 : 1;
  for (std::size_t c = 0; c < columns; c += labelEvery) {
    svg += SvgText(kLeft + cellWidth * (static_cast<double>(c) + 0.5), plotBottom + 14, "text-anchor='middle'",
                   grid.rows[c].label);
  }
  svg += SvgText(kLeft + (kWidth - kLeft - kRight) / 2, height - 6, "class='title' text-anchor='middle'", columnAxis);
  // The rotation is centred on the text's own anchor, so the title turns in place.
  svg += SvgText(
      14, kTop + (plotBottom - kTop) / 2,
      "class='title' text-anchor='middle' transform='rotate(-90 14 " + SvgNumber(kTop + (plotBottom - kTop) / 2) + ")'",
      rowAxis);
  return svg + "</svg>";
}

}  // namespace dxtally::history::render
