#pragma once

// Aligned text tables: columns of numbers right-aligned, the first column and
// columns of words left-aligned, a blank between columns, widths counted in
// characters of UTF-8 text.

#include <string>
#include <vector>

namespace dxtally::history::render {

using TextRow = std::vector<std::string>;

// The header, a rule of dashes under it, then the rows; each line ends in "\n".
std::string TextTable(const TextRow& header, const std::vector<TextRow>& rows);

}  // namespace dxtally::history::render
