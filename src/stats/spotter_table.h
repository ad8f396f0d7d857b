#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dxtally::stats {

// Spots per spotter call. Slot 0 is unused and slot 1 is a sentinel (empty
// call, count 0); slots 2 to `lastSlot` hold one distinct call each, in order
// of first appearance until RankSpotters reorders them. `index` maps a call
// to its slot (open addressing, 0 for a free cell) so that a tally does not
// scan the table; it gives the slot a scan from slot 2 would find.
struct SpotterTable {
  std::vector<std::string> calls;
  std::vector<std::int16_t> counts;
  std::int16_t lastSlot = 1;
  std::vector<std::int16_t> index;
};

// A table with slots 0 to `slotCount` - 1 ready; it grows as spotters come.
SpotterTable CreateSpotterTable(std::size_t slotCount);

// The slots a window of `spotCount` spots needs at first: 0 to spotCount + 1
// rounded to nearest (ties to even).
std::size_t InitialSlotCount(float spotCount);

// Counts one spot for `call`: its slot's count rises by one, or the call gets
// a new slot with count 1. Calls are equal only byte for byte; an empty call
// (the short record at the end of a database) is a spotter of its own and
// never merges with the sentinel. Throws DosError{6} on a 16-bit overflow.
void TallySpotter(SpotterTable& table, std::string_view call);

// The number of distinct spotters.
std::int16_t SpotterCount(const SpotterTable& table);

// Sorts slots 1 to `lastSlot` into descending order of count by exchanges
// over the gaps 2^k - 1, each gap's passes repeated until one exchanges
// nothing. Equal counts end in the order this exact procedure leaves them;
// the sentinel ends in slot `lastSlot`, so ranks 1 to SpotterCount are slots
// 1 to SpotterCount. The index is no longer valid afterwards.
void RankSpotters(SpotterTable& table);

}  // namespace dxtally::stats
