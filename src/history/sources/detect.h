#pragma once

// Which text format a file holds, from its first lines.

#include <optional>
#include <string_view>

#include "history/spot/spot.h"

namespace dxtally::history::sources {

// How many lines detection looks at.
inline constexpr int kDetectionLines = 50;

// The format of the first lines of a file: the RBN header, a DXSpider line
// ('^' fields, a number first), or a "DX de " line within the first 50 lines;
// blank lines and login text before them are passed over. nullopt: none of
// these. The node's dx.dat is never detected, only named.
std::optional<SourceFormat> DetectFormat(std::string_view head);

// What detection looks for, for the error that names a file of no known format.
inline constexpr std::string_view kDetectionExpectation =
    "no known format (looked for an RBN header, DXSpider '^' fields or a 'DX de ' line in the first 50 lines)";

}  // namespace dxtally::history::sources
