#pragma once

// A source's bytes, read in pieces: a plain file, a .gz (any format), or a
// ZIP holding one file, decompressed as it is read.

#include <functional>
#include <string>
#include <string_view>

namespace dxtally::history::commands {

// "-" is standard input.
inline constexpr std::string_view kStandardInput = "-";

// Hands `take` the file's bytes (decompressed) in pieces, in order, until
// the end or until `take` returns false. Throws CommandError naming `path`.
void ReadInputBytes(const std::string& path, const std::function<bool(std::string_view)>& take);

}  // namespace dxtally::history::commands
