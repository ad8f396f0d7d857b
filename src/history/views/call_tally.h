#pragma once

// Counts by call, read as the store keeps them: call and class ids, summed
// here before any call's name is looked up, so that a year of rows costs
// integers, not texts.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/spot/spot.h"
#include "history/store/database.h"
#include "history/views/tally.h"

namespace dxtally::history::views {

// The band index of a class whose band the plan does not list.
inline constexpr std::int16_t kUnlisted = -2;

// A class of the store under the request's plan.
struct ClassInfo {
  std::string band;
  std::string mode;
  // The plan's indices of band and mode, found once a query so that grids
  // index their columns by them: kOutOfPlan for "out" and kUnlisted for a
  // band the plan does not list (a newer plan version's); -1 for a mode
  // that is no column of the plan's ("none", or one it does not list).
  std::int16_t bandIndex = kUnlisted;
  std::int16_t modeIndex = -1;
  bool skimmer = false;
  // The request counts it: its kind is asked for, and its band where one is.
  bool selected = false;
};

// Every class of the store, by id (ids without a class are not selected;
// class ids are below 2^20, as any store holds a few hundred).
std::vector<ClassInfo> LoadClasses(const store::Database& db, const Request& request);

// Calls `cell` with (call id, class id, spots) for the request's period, from
// the day counts for whole days and from the kept spots for the rest; a pair
// may come more than once. Classes the request does not select are left out.
// Returns the period counted: part days before the kept spots count whole
// (see PartsOf).
Period ForEachCallClass(const store::Database& db, const Request& request, CallSide side,
                        const std::vector<ClassInfo>& classes,
                        const std::function<void(std::int64_t call, std::int64_t cls, std::uint64_t spots)>& cell);

// The calls of these ids.
std::unordered_map<std::int64_t, std::string> CallNames(const store::Database& db,
                                                        const std::vector<std::int64_t>& ids);

}  // namespace dxtally::history::views
