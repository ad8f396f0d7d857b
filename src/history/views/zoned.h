#pragma once

// The hours and days views in a time zone (--tz): hours of the local day,
// and days from local midnight to local midnight. A zone a whole number of
// hours off UTC is counted from the hour counts, for any period; another
// (Asia/Kolkata, 5:30 ahead) from the kept spots only.

#include <optional>
#include <string>

#include "history/store/database.h"
#include "history/utc/local_time.h"
#include "history/views/request.h"
#include "history/views/rows.h"

namespace dxtally::history::views {

// Where the zone cannot be answered for the period: its offset is not a
// whole number of hours and the period begins before the kept spots. The
// reason, in a line; empty where it can.
std::optional<std::string> ZoneProblem(const store::Database& db, const Request& request, const utc::Zone& zone);

// The zone's name and its offsets in the period, for a view's context.
void NoteZone(ViewContext& context, const utc::Zone& zone);

HoursView ComputeZonedHours(const store::Database& db, const Request& request, const utc::Zone& zone);
// Also sets the view's `spans`: each local day's UTC start and end.
DaysView ComputeZonedDays(const store::Database& db, const Request& request, const utc::Zone& zone);

}  // namespace dxtally::history::views
