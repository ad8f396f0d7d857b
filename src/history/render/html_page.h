#pragma once

// The history's page: one HTML document that needs nothing else, its charts
// inline SVG, its style inline, no script, and a Content-Security-Policy that
// forbids every other request.

#include <string>
#include <string_view>

#include "history/render/html_figures.h"

namespace dxtally::history::render {

// The Content-Security-Policy the page carries, and holds to.
inline constexpr std::string_view kPagePolicy = "default-src 'none'; style-src 'unsafe-inline'; img-src data:";

// The page's bytes (UTF-8) for the figures, every text in them escaped.
std::string RenderHtmlPage(const PageFigures& figures);

}  // namespace dxtally::history::render
