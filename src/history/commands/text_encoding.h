#pragma once

// Output is UTF-8: a comment's bytes pass as they are where they are UTF-8,
// else each byte is taken as Latin-1; the node's own calls are code page 437.

#include <string>
#include <string_view>

namespace dxtally::history::commands {

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// Appends the bytes as UTF-8: unchanged where they are UTF-8, else from
// Latin-1.
void AppendUtf8(std::string& out, std::string_view bytes);

// Appends code page 437 bytes as UTF-8.
void AppendUtf8FromCp437(std::string& out, std::string_view bytes);

}  // namespace dxtally::history::commands
