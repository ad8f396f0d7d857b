#pragma once

// Text for the HTML page: escaping and the way numbers are written.

#include <cstdint>
#include <string>
#include <string_view>

namespace dxtally::history::render {

// The text with &, <, >, " and ' as character references, safe in element
// content and in a quoted attribute. A byte that is not part of valid UTF-8
// is taken as Latin-1 (as a name from cty.dat may be), except the C1
// controls 0x80 to 0x9F and the other control characters, which become
// U+FFFD; so the page stays valid UTF-8 whatever a call or label holds.
std::string EscapeHtml(std::string_view text);

// The count with its digits in groups of three, separated by a narrow
// no-break space: 1234567 is "1 234 567".
std::string GroupedCount(std::uint64_t count);

// The change from before to now: "+12 (+3.4 %)", "−5 (−50.0 %)", "0 (0.0 %)",
// or "new" where before is 0 and now is not.
std::string ChangeText(std::uint64_t now, std::uint64_t before);

// A share in per cent with one decimal: "12.5 %".
std::string PercentText(double percent);

// A number as an SVG coordinate: at most two decimals, no exponent.
std::string SvgNumber(double value);

}  // namespace dxtally::history::render
