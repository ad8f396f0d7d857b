#pragma once

// The page's section of the paths: UTC hour x band from the node's own
// continent to each continent, as small heatmaps on one scale.

#include <string>

#include "history/render/html_figures.h"

namespace dxtally::history::render {

std::string PathsSection(const PageFigures& figures);

}  // namespace dxtally::history::render
