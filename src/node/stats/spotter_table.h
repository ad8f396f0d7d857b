#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dxtally::stats {

// The longest call a slot holds; a record's spotter field has 9 bytes.
constexpr std::size_t kMaxCallLength = 15;

// A call as a fixed-size key: its bytes, zero-filled, then its length in the
// last byte. Two calls are equal exactly when their keys are, so comparing
// them takes two 64-bit words; an empty call is all zeros.
struct CallKey {
  std::array<char, kMaxCallLength + 1> bytes{};
};

// Spots per spotter call, `calls` and `counts` holding slots 0 to `lastSlot`.
// Slot 0 is unused and slot 1 is a sentinel (empty call, count 0); slots 2
// to `lastSlot` hold one distinct call each, in order
// of first appearance until RankSpotters reorders them. `index` maps a call
// to its slot (open addressing over a power-of-two number of cells, 0 for a
// free cell, at most half of the cells taken) so that a tally does not scan
// the table; it gives the slot a scan from slot 2 would find.
struct SpotterTable {
  std::vector<CallKey> calls;
  std::vector<std::int16_t> counts;
  std::int16_t lastSlot = 1;
  std::vector<std::uint16_t> index;
};

// The call text that `key` holds.
inline std::string_view CallText(const CallKey& key) {
  return {key.bytes.data(), static_cast<unsigned char>(key.bytes[kMaxCallLength])};
}

// A table holding slots 0 and 1, with room for slots up to `slotCount` - 1;
// it grows by one slot per new spotter, past that room too.
SpotterTable CreateSpotterTable(std::size_t slotCount);

// The slots a window of `spotCount` spots needs at first: 0 to spotCount + 1
// rounded to nearest (ties to even).
std::size_t InitialSlotCount(float spotCount);

// Counts one spot for `call`, of at most kMaxCallLength bytes: its slot's
// count rises by one, or the call gets a new slot with count 1. Calls are
// equal only byte for byte; an empty call (the short record at the end of a
// database) is a spotter of its own and never merges with the sentinel.
// Throws DosError{6} on a 16-bit overflow, std::length_error for a longer
// call.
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
