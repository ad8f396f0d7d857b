#pragma once

// The lines `dxtally spots` prints, one a spot: a readable table, CSV with a
// header, or JSON Lines. Text is UTF-8 (see base/text_encoding.h).

#include <string>

#include "history/plan/plan.h"
#include "history/spot/spot.h"

namespace dxtally::history::commands {

enum class SpotStyle { kTable, kCsv, kJson };

// What comes before the first spot: the table's or the CSV's header line;
// nothing for JSON Lines.
void AppendSpotHeader(std::string& out, SpotStyle style);

// Appends the spot's line, its band named by `plan`.
void AppendSpotLine(std::string& out, const Spot& spot, const plan::Plan& plan, SpotStyle style);

}  // namespace dxtally::history::commands
