#pragma once

// Compressed sources for the history's tests, written with libarchive as
// real gzip and ZIP files, streaming, so that a file of gigabytes costs
// seconds and no memory.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dxtally::testing {

// A ZIP at `path` holding `members` (name, bytes) in this order.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members);

// A gzip file at `path`: `text`, then `zeros` NUL bytes.
void WriteGzip(const std::string& path, const std::string& text, std::uint64_t zeros);

// A ZIP at `path` of one member: `text`, then `zeros` NUL bytes.
void WriteZipOfZeros(const std::string& path, const std::string& text, std::uint64_t zeros);

}  // namespace dxtally::testing
