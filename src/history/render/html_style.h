#pragma once

// The page's one style sheet, inline in its head.

#include <string_view>

namespace dxtally::history::render {

// Light and dark schemes by prefers-color-scheme, the Okabe-Ito colours for
// series and a blue ramp for heatmap shades, one column that fits a phone,
// and A4 print without a chart cut.
std::string_view PageStyle();

}  // namespace dxtally::history::render
