#pragma once

#include "host/byte_file.h"

namespace dxtally::data {

// The run control file holds one text: a blank and the digits of the spot
// database's size at the end of the last complete run.

// The most bytes of the run control file that are read. The tool never writes
// more than a few; a larger file is read from its start up to this length.
constexpr std::size_t kMaxMarkerRead = 32767;

// The previous spot count: the stored size over the record size, in single
// precision. An empty file gives 0. A stored value beyond single precision
// gives an infinity of its sign. Throws DosError.
float ReadPreviousCount(host::ByteFile& marker);

// Stores the database's size, measured now, as the file's whole content. The
// file is never torn: the new text and one blank are written over the old
// content, then the file is cut after the text, so a reader at any instant
// sees the old size or the new one (a blank ends a number). Throws DosError.
void StoreRunMarker(host::ByteFile& marker, host::ByteFile& database);

}  // namespace dxtally::data
