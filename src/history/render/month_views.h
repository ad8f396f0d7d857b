#pragma once

// The months view as text, JSON and CSV.

#include <string>

#include "history/views/months.h"

namespace dxtally::history::render {

std::string MonthsText(const views::MonthsView& view);
std::string MonthsJson(const views::MonthsView& view);
std::string MonthsCsv(const views::MonthsView& view);

}  // namespace dxtally::history::render
