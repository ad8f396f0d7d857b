#pragma once

// The day counts by call as rows, for tests that ask about them by band,
// mode or plan: the store packs a call's classes of a day into one value.

#include "history/store/database.h"

namespace dxtally::testing {

// (Re)makes the connection's temporary tables day_spotter_counts (day,
// spotter, band, mode, legacy_band, legacy_mode, skimmer, plan_version,
// spots) and day_dx_counts (the same with dx), a row per day, call and class
// of the store's day counts as they are now, calls and classes by name.
void ShowDayCountRows(const history::store::Database& db);

}  // namespace dxtally::testing
