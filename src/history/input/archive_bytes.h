#pragma once

// A compressed source's bytes: a gzip file (or any compression libarchive
// knows) or a ZIP of text files, decompressed as it is read. libarchive reads
// the file through the host, so every read is the host's and can fail as
// any other.

#include <functional>
#include <string_view>

#include "host/source_file.h"

namespace dxtally::history::input {

// Whether a file's first bytes are gzip's or a ZIP's.
bool IsCompressed(std::string_view firstBytes);

// Hands `take` the decompressed bytes in pieces, in order, until the end or
// until `take` returns false: every member of a ZIP in archive order, a line
// end put after a member whose last line has none so that no line runs from
// one member into the next. Throws base::Failure.
void ReadCompressed(const host::SourceFile& source, const std::function<bool(std::string_view)>& take);

}  // namespace dxtally::history::input
