#pragma once

// The paths view as text, JSON and CSV.

#include <string>

#include "history/views/paths.h"

namespace dxtally::history::render {

std::string PathsText(const views::PathsView& view);
std::string PathsJson(const views::PathsView& view);
std::string PathsCsv(const views::PathsView& view);

}  // namespace dxtally::history::render
