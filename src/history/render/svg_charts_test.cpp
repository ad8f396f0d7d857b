#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "history/render/svg_bars.h"
#include "history/render/svg_heatmap.h"
#include "history/render/svg_lines.h"

namespace dxtally::history::render {
namespace {

views::Grid SmallGrid() {
  views::Grid grid;
  grid.columns = {"CW", "SSB", "FT8"};
  grid.rows = {{"40m", {3, 0, 9}, 12}, {"20m", {10, 5, 25}, 40}, {"out", {0, 0, 0}, 2}};
  grid.totals = {"total", {13, 5, 34}, 54};
  return grid;
}

struct Shape {
  std::string classes;
  double x = 0;
  double y = 0;
  double width = 0;
  std::uint64_t value = 0;
};

// The rects or circles of an SVG with their class, position, width and data-value.
std::vector<Shape> Shapes(const std::string& svg, const std::string& element) {
  const std::regex shape(
      "<" + element +
      "(?: class='([^']*)')?(?: data-series='[^']*')? (?:x|cx)='([^']*)' (?:y|cy)='([^']*)'(?: width='([^']*)')?[^>]*"
      "data-value='([0-9]+)'");
  std::vector<Shape> shapes;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), shape); it != std::sregex_iterator(); ++it) {
    const auto& m = *it;
    shapes.push_back({m[1].matched ? m[1].str() : "", std::stod(m[2]), std::stod(m[3]),
                      m[4].matched ? std::stod(m[4]) : 0.0, std::stoull(m[5])});
  }
  return shapes;
}

TEST(SvgCharts, BarPartsAreAsLongAsTheirCountsAndAddUpToTheirRow) {
  const std::string svg = StackedBarsSvg(SmallGrid(), "bands", "band", "spots");
  const auto parts = Shapes(svg, "rect");
  // No part for a count of 0; the row out of the plan is one part of its own.
  ASSERT_EQ(parts.size(), 6u);
  const double perSpot = parts[0].width / static_cast<double>(parts[0].value);
  for (const Shape& part : parts) EXPECT_NEAR(part.width, perSpot * static_cast<double>(part.value), 0.02);
  // One row's parts follow each other without a gap.
  EXPECT_NEAR(parts[1].x, parts[0].x + parts[0].width, 0.02);
  EXPECT_EQ(parts[2].value + parts[3].value + parts[4].value, 40u);
  EXPECT_EQ(parts[5].classes, "rest");
  EXPECT_EQ(parts[5].value, 2u);
  // The axis runs to 40 in steps of 10: the longest bar fills the plot.
  EXPECT_NE(svg.find(">40</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">50</text>"), std::string::npos);
  EXPECT_NEAR(perSpot * 40, 480 - 64 - 24, 0.1);
}

TEST(SvgCharts, HeatmapCellsOnePerCountShadedByItsShareOfTheLargest) {
  const std::string svg = HeatmapSvg(SmallGrid(), "modes", "band", "mode");
  const auto cells = Shapes(svg, "rect");
  ASSERT_EQ(cells.size(), 9u);
  for (const Shape& cell : cells) {
    EXPECT_EQ(cell.classes, "h" + std::to_string(HeatShade(cell.value, 25))) << cell.value;
  }
  const auto largest =
      std::max_element(cells.begin(), cells.end(), [](const Shape& a, const Shape& b) { return a.value < b.value; });
  EXPECT_EQ(largest->classes, "h5");
  // Grid rows run along the x axis: 20m's cells share one x.
  EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [&](const Shape& c) { return c.x == largest->x; }), 3);
}

TEST(SvgCharts, SmallMultiplesOneChartAColumnAllOnOneScale) {
  const std::string html = SmallMultiplesSvg(SmallGrid(), "days", "day");
  static const std::regex kChart("<svg[^>]*aria-label='days: ([^']*)'>(.*?)</svg>");
  std::vector<std::string> names;
  std::vector<Shape> points;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), kChart); it != std::sregex_iterator(); ++it) {
    const std::string chart = (*it)[2];
    names.push_back((*it)[1]);
    // One line a chart, titled with its column, and the one scale's top.
    static const std::regex kSeries("data-series=");
    EXPECT_EQ(std::distance(std::sregex_iterator(chart.begin(), chart.end(), kSeries), std::sregex_iterator()), 1);
    EXPECT_NE(chart.find("class='title'>" + names.back() + "</text>"), std::string::npos);
    EXPECT_NE(chart.find(">25</text>"), std::string::npos) << names.back();
    EXPECT_EQ(chart.find(">30</text>"), std::string::npos);
    const auto shapes = Shapes(chart, "circle");
    EXPECT_EQ(shapes.size(), 3u);
    points.insert(points.end(), shapes.begin(), shapes.end());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CW", "SSB", "FT8"}));
  // One scale: a count stands as high in every chart, a larger one higher.
  std::sort(points.begin(), points.end(), [](const Shape& a, const Shape& b) { return a.value < b.value; });
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i].value == points[i - 1].value) {
      EXPECT_DOUBLE_EQ(points[i].y, points[i - 1].y);
    } else {
      EXPECT_LT(points[i].y, points[i - 1].y) << points[i].value;
    }
  }
}

}  // namespace
}  // namespace dxtally::history::render
