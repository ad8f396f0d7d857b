#pragma once

// Counts by calendar month: the day counts of each month that is over,
// summed once, so that a view of a long period reads a row per call and
// month. See version 3 of the schema.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/store/count_map.h"
#include "history/store/database.h"
#include "history/store/packed_counts.h"

namespace dxtally::history::store {

// The first second (UTC) of the calendar month that holds `time`, and of the
// month after it.
std::int64_t MonthStart(std::int64_t time);
std::int64_t NextMonthStart(std::int64_t time);

// A month row's counts: its classes' spots, packed (packed_counts.h), the
// class id the key.

// The rolled-up months, in order.
std::vector<std::int64_t> RolledMonths(const Database& db);

// Adds counts by day (period: a day's start) to the month rows of those of
// their months that are rolled up; within the caller's transaction.
void AddToRolledMonths(const Database& db, const std::vector<std::int64_t>& rolled, const CountMap& spotters,
                       const CountMap& dxCalls);

// Rolls up every month before the month of the newest day counts that is
// not rolled up yet, each in a transaction of its own (a kill leaves whole
// months). Returns the months rolled up.
std::int64_t RollUpMonths(const Database& db);

// Forgets the roll-ups of the months from the one holding `day` on, whose
// day counts are about to be made again; within the caller's transaction.
void ForgetRollUpsFrom(const Database& db, std::int64_t day);

}  // namespace dxtally::history::store
