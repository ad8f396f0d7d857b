#pragma once

// Spots counted by count-table row while a transaction is in hand. Each spot
// an import adds bumps three of them, so the rows live in one flat table
// (open addressing) rather than a node per row.

#include <cstdint>
#include <utility>
#include <vector>

namespace dxtally::history::store {

// One row of a count table: the period's start, the call's id (0 in
// hour_class_counts), the class's id.
struct CountKey {
  std::int64_t period = 0;
  std::int64_t call = 0;
  std::int64_t cls = 0;
  bool operator==(const CountKey&) const = default;
};

struct CountMap {
  // A slot whose spots are 0 is free: a row that is there counts one at least.
  struct Slot {
    CountKey key;
    std::int64_t spots = 0;
  };
  std::vector<Slot> slots;
  std::size_t rows = 0;
};

// Adds `spots` (at least 1) to the row of `key`, making it where it is new.
void Add(CountMap& counts, const CountKey& key, std::int64_t spots = 1);

// Asks the processor for the slot where `key`'s row is looked for, so that
// a spot's rows wait for memory once, and while something else is done.
void Prefetch(const CountMap& counts, const CountKey& key);

// The spots of `key`'s row, 0 where there is none.
std::int64_t Find(const CountMap& counts, const CountKey& key);

// Every row, in key order (period, call, class): the order of the tables'
// b-trees, so that writing them walks each tree once.
std::vector<std::pair<CountKey, std::int64_t>> SortedRows(const CountMap& counts);

}  // namespace dxtally::history::store
