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

namespace dxtally::history::store {

// The first second (UTC) of the calendar month that holds `time`, and of the
// month after it.
std::int64_t MonthStart(std::int64_t time);
std::int64_t NextMonthStart(std::int64_t time);

// A month row's counts: (class, spots) pairs in class order, packed as
// varints (7 bits a byte, low bits first, the high bit set on all but a
// number's last byte): most classes and counts take a byte each.
using ClassCounts = std::vector<std::pair<std::int64_t, std::int64_t>>;
std::string PackCounts(const ClassCounts& counts);

// Calls `each(class, spots)` for the pairs of a month row's counts; a pair
// cut short at the end is left out.
template <typename Each>
void ForEachPackedCount(std::string_view packed, Each each) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
  const std::size_t size = packed.size();
  std::size_t at = 0;
  auto next = [&](std::uint64_t& value) {
    value = 0;
    for (int shift = 0; at < size && shift < 64; shift += 7) {
      const unsigned char byte = bytes[at++];
      value |= std::uint64_t{byte & 0x7fu} << shift;
      if ((byte & 0x80u) == 0) return true;
    }
    return false;
  };
  std::uint64_t cls = 0;
  std::uint64_t spots = 0;
  while (at < size && next(cls) && next(spots)) each(static_cast<std::int64_t>(cls), static_cast<std::int64_t>(spots));
}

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
