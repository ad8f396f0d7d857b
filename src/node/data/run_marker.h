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

// How the file takes a new size without ever being torn: `bytes` are written
// over the start of the old content, then the file is cut to `length`. Where
// the old content runs past the new text, a blank after the text keeps the
// old tail out of the number until the cut, so a reader at any instant sees
// the old size or the new one.
struct RunMarkerUpdate {
  std::string bytes;
  std::int64_t length = 0;
};

// The update that stores `databaseSize` (never negative) in a file of
// `markerSize` bytes.
RunMarkerUpdate FormatRunMarker(std::int64_t databaseSize, std::int64_t markerSize);

}  // namespace dxtally::data
