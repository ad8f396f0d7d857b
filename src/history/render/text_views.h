#pragma once

// Each view as readable text: a heading line with the period, plan and
// selection, then aligned tables that leave out the columns with no spots.

#include <string>

#include "history/views/rows.h"

namespace dxtally::history::render {

std::string BandsText(const views::BandsView& view);
std::string HoursText(const views::HoursView& view);
std::string DaysText(const views::DaysView& view);
std::string SpottersText(const views::SpottersView& view);
std::string DxText(const views::DxView& view);
std::string ContinentsText(const views::ContinentsView& view);

}  // namespace dxtally::history::render
