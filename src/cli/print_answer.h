#pragma once

#include <string_view>

namespace dxtally::cli {

// Prints a text that is the whole answer of the command (--help, --version);
// returns 0, or 1 with a word on standard error when standard output cannot
// take it.
int PrintAnswer(std::string_view text);

}  // namespace dxtally::cli
