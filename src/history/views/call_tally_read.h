#pragma once

// Reading the whole days' counts by call: a month of them is millions of
// rows, which SQLite gives at some ten million a second on one core, so they
// are read on several connections at once where the process may use several
// cores, and handed to the caller on its own thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "history/store/database.h"
#include "history/views/call_tally.h"

namespace dxtally::history::views {

// Where a range's counts come from: the day rows, the month rows of
// rolled-up months, or the kept spots themselves (each a count of 1).
enum class CountRows : std::uint8_t { kDays, kMonths, kSpots };

// The counts of one kind of rows for [since, until).
struct CountRange {
  CountRows rows = CountRows::kDays;
  std::int64_t since = 0;
  std::int64_t until = 0;
};

using CountCell = std::function<void(std::int64_t call, std::int64_t cls, std::uint64_t spots)>;

// Calls `cell` on this thread for every count of `ranges` whose class
// `classes` selects. Where the store is a file whose other connections see
// what `db`'s read transaction sees, the ranges are read by up to
// `ReadThreads()` connections at once; else on `db` alone.
void ReadCountRanges(const store::Database& db, CallSide side, const std::vector<CountRange>& ranges,
                     const std::vector<ClassInfo>& classes, const CountCell& cell);

// A figure of the store as `db`'s transaction sees it: two connections that
// give the same figure read the same counts and kept spots.
std::string StoreFingerprint(const store::Database& db);

// The cores this process may run on, at most 4.
unsigned ReadThreads();

}  // namespace dxtally::history::views
