#pragma once

#include <string>
#include <string_view>

namespace dxtally::base {

// `text` with every control character escaped (`\n`, `\r`, `\t`, `\x1b`), so
// that a name printed in a message stays on its line; other bytes unchanged.
std::string Printable(std::string_view text);

}  // namespace dxtally::base
