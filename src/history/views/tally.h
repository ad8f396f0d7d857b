#pragma once

// Reading the store's counts for a period: whole hours or days from the
// count tables that are kept for ever, the rest of the period (a partial hour
// or day at either end) from the kept spots.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "history/store/database.h"
#include "history/views/request.h"
#include "history/views/rows.h"

namespace dxtally::history::views {

// The context of a view of this request: its period, plan and plan version,
// selection; spots 0 until the view has counted.
ViewContext ContextOf(const store::Database& db, const Request& request);

// How the hour cells are grouped: one group for the whole period, by UTC hour
// of the day (0 to 23), by UTC day (its start, in seconds), or by UTC hour
// (its start), for a grouping of the caller's own.
enum class HourKey : std::uint8_t { kNone, kHourOfDay, kDay, kHour };

// A class of the store as a view sees it (call_tally.h).
struct ClassInfo;

// A count of spots under one key and class.
using HourCell = std::function<void(std::int64_t key, const ClassInfo& info, std::uint64_t spots)>;

// The start of the first UTC day whose spots are all kept: the day of the
// oldest kept spot (retention deletes whole days). INT64_MAX where none is.
std::int64_t KeptSince(const store::Database& db);

// The period counted for `period`: its part units (hours or days) at either
// end are counted from the kept spots, except those that lie before
// `keptSince`, which are counted whole, and the period is widened to them.
// Gives the whole units, the kept spots' parts and the widened period.
struct PeriodParts {
  std::vector<Period> counts;  // whole units, from the counts kept for ever
  std::vector<Period> spots;   // part units, from the kept spots
  Period counted;
};
PeriodParts PartsOf(Period period, std::int64_t unit, std::int64_t keptSince);

// Calls `cell` for the counts of the period by hour; the same key, band, mode
// and kind may come more than once (their spots add up). Returns the period
// counted (see PartsOf).
Period ForEachHourCell(const store::Database& db, const Request& request, Period period, HourKey key,
                       const HourCell& cell);

// The context's `widened` from the period a view counted.
void NoteCounted(ViewContext& context, Period counted);

// Which call a day count is about.
enum class CallSide : std::uint8_t { kSpotter, kDx };

}  // namespace dxtally::history::views
