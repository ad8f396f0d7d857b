#pragma once

#include <string_view>

namespace dxtally::base {

// Reads the number at the start of `text`, the way the node's frequency texts
// and the run control file are written: leading blanks, tabs and line feeds
// skipped; then either a decimal number (sign, digits, point, digits, and an
// exponent after E, e, D or d) or, after "&", a 16-bit number in base 16
// ("&H"), 8 ("&O", "&Q" or a bare "&") or 2 ("&B"). Whatever follows the
// number is ignored. Never fails: a text without a number by these rules,
// more than 18 digits, or an exponent out of range gives 0. A decimal value
// beyond the range of a double gives an infinity of its sign.
double ParseNumber(std::string_view text);

}  // namespace dxtally::base
