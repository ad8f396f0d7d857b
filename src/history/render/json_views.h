#pragma once

// Each view as one JSON object (schema 1; the README lists every field).

#include <string>

#include "history/views/rows.h"

namespace dxtally::history::render {

std::string BandsJson(const views::BandsView& view);
std::string HoursJson(const views::HoursView& view);
std::string DaysJson(const views::DaysView& view);
std::string SpottersJson(const views::SpottersView& view);
std::string DxJson(const views::DxView& view);
std::string ContinentsJson(const views::ContinentsView& view);

}  // namespace dxtally::history::render
