#pragma once

// The page's tables and legends. Every figure is a cell with its number in
// data-value and what it counts in data-key, so that a program reads the
// page without parsing the text meant for people.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/views/rows.h"

namespace dxtally::history::render {

// A table of grid with its rows' and columns' totals, and each row's change
// against the period before where changes holds one per row; corner heads
// the column of row labels. Keys are key/ROW/COLUMN, key/ROW/total,
// key/total/COLUMN, key/total/total and key/ROW/change (the difference).
std::string GridTable(const views::Grid& grid, std::string_view caption, std::string_view corner, std::string_view key,
                      const std::vector<views::Change>* changes = nullptr);

// The top spotters: rank, call, spots, share, person or skimmer. Keys are
// spotters/CALL/spots and spotters/CALL/share (a fraction).
std::string SpottersTable(const views::SpottersView& view);

// The most spotted DX: rank, call, spots, share, bands and modes. Keys are
// dx/CALL/spots and dx/CALL/share.
std::string DxTable(const views::DxView& view);

// The most spotted entities of the country file: rank, entity, prefix,
// continent, spots. Keys are entities/PREFIX/spots.
std::string EntitiesTable(const views::ContinentsView& view);

// The legend of series: one swatch of each series colour with its label, and
// a last one of the neutral colour where restLabel names what it stands for.
std::string SeriesLegend(const std::vector<std::string>& labels, std::string_view restLabel = {});

// The legend of a heatmap whose darkest shade holds largest: the range of
// counts of each shade.
std::string HeatLegend(std::uint64_t largest);

}  // namespace dxtally::history::render
