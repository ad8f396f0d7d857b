#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dxtally::data {

// The run control file holds one text: a blank and the digits of the spot
// database's size at the end of the last complete run.

// The most bytes of the run control file that are read. The tool never writes
// more than a few; a larger file is read from its start up to this length.
constexpr std::size_t kMaxMarkerRead = 32767;

// The previous spot count from the file's first bytes (at most
// kMaxMarkerRead): the stored size over the record size, in single
// precision. An empty file gives 0. A stored value beyond single precision
// gives an infinity of its sign.
float ParsePreviousCount(std::string_view markerBytes);

// The file's whole new content, which replaces the old one: a blank and the
// digits of `databaseSize` (never negative).
std::string RunMarkerText(std::int64_t databaseSize);

}  // namespace dxtally::data
