#pragma once

// The history's views: each turns the store's counts for a period into rows.

#include <cstdint>
#include <string>

#include "history/cty/cty.h"
#include "history/store/database.h"
#include "history/views/rows.h"
#include "history/views/tally.h"

namespace dxtally::history::views {

BandsView ComputeBands(const store::Database& db, const Request& request);
HoursView ComputeHours(const store::Database& db, const Request& request);
DaysView ComputeDays(const store::Database& db, const Request& request);
SpottersView ComputeSpotters(const store::Database& db, const Request& request);
DxView ComputeDx(const store::Database& db, const Request& request);

// `table` is the parsed cty.dat, or null where none could be read; then
// `ctyError` says why and the view holds no rows.
ContinentsView ComputeContinents(const store::Database& db, const Request& request, const cty::CtyTable* table,
                                 std::string ctyPath, std::optional<std::string> ctyError);

// The gauges and counters of the Prometheus export, at `now`.
MetricsView ComputeMetrics(const store::Database& db, const std::string& plan, std::int64_t now);

// True where the store holds no count at all (no import has added a spot).
bool StoreIsEmpty(const store::Database& db);

}  // namespace dxtally::history::views
