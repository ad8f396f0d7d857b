#pragma once

// The page's tables and legends. Every figure is a cell with its number in
// data-value and what it counts in data-key, so that a program reads the
// page without parsing the text meant for people.

#include <string>
#include <string_view>
#include <vector>

#include "history/render/html_figures.h"

namespace dxtally::history::render {

// A table of grid with a total per row and per column; corner heads the
// column of row labels. Cell keys are key/ROW/COLUMN, totals key/ROW/total,
// key/total/COLUMN and key/total/total.
std::string GridTable(const CountGrid& grid, std::string_view caption, std::string_view corner, std::string_view key);

// A top list: rank, call, spots, share, and the detail column where
// detailHeading is not empty. Keys are key/CALL/spots and key/CALL/share.
std::string RankingTable(const std::vector<RankedCall>& calls, std::string_view caption, std::string_view key,
                         std::string_view detailHeading);

// The legend of series: one swatch of each series colour with its label.
std::string SeriesLegend(const std::vector<std::string>& labels);

// The legend of a heatmap whose darkest shade holds largest: the range of
// counts of each shade.
std::string HeatLegend(std::uint64_t largest);

}  // namespace dxtally::history::render
