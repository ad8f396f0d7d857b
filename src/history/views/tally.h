#pragma once

// Reading the store's counts for a period: whole hours or days from the
// count tables that are kept for ever, the rest of the period (a partial hour
// or day at either end) from the kept spots.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "history/store/database.h"
#include "history/views/request.h"
#include "history/views/rows.h"

namespace dxtally::history::views {

// The context of a view of this request: its period, plan and plan version,
// selection; spots 0 until the view has counted.
ViewContext ContextOf(const store::Database& db, const Request& request);

// How the hour cells are grouped: one group for the whole period, by UTC hour
// of the day (0 to 23), or by UTC day (its start, in seconds).
enum class HourKey : std::uint8_t { kNone, kHourOfDay, kDay };

// A count of spots under one key, band, mode and kind.
using HourCell = std::function<void(std::int64_t key, const std::string& band, const std::string& mode, bool skimmer,
                                    std::uint64_t spots)>;

// Calls `cell` for the counts of the period by hour; the same key, band, mode
// and kind may come more than once (their spots add up).
void ForEachHourCell(const store::Database& db, const Request& request, Period period, HourKey key,
                     const HourCell& cell);

// Which call a day count is about.
enum class CallSide : std::uint8_t { kSpotter, kDx };

}  // namespace dxtally::history::views
