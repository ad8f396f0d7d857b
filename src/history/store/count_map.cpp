/*
 * Sums spots per key in one array of slots: the search for a key starts at the slot its hash picks
 * and walks on until it meets that key or a free slot. Add makes room first, so a free slot is
 * there to end the walk, and rows are never removed, so no gap cuts a walk short. Find repeats
 * that walk, and SortedRows turns the hashed layout into key order.
 */
#include "history/store/count_map.h"

#include <algorithm>
#include <tuple>

namespace dxtally::history::store {

namespace {

// A power of two, which doubling preserves, so that size - 1 works as a bit mask.
constexpr std::size_t kFirstSlots = 1024;

// Mixes all three parts into every bit, as slots are picked by the low bits.
std::size_t SlotOf(const CountKey& key, std::size_t mask) {
  auto z = static_cast<std::uint64_t>(key.period) * 0x9E3779B97F4A7C15ull;
  z ^= static_cast<std::uint64_t>(key.call) + 0xBF58476D1CE4E5B9ull + (z << 6) + (z >> 2);
  z ^= static_cast<std::uint64_t>(key.cls) + 0x94D049BB133111EBull + (z << 6) + (z >> 2);
  // Multiplying carries bits only upwards; these shifts bring the high bits down to where the mask
  // looks.
  z ^= z >> 31;
  z *= 0xD6E8FEB86659FD93ull;
  z ^= z >> 32;
  return static_cast<std::size_t>(z) & mask;
}

// For moving rows into a larger table: `rows` is left alone, as none is added.
void Place(std::vector<CountMap::Slot>& slots, const CountKey& key, std::int64_t spots) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
    CountMap::Slot& slot = slots[at];
    if (slot.spots == 0) {
      slot.key = key;
      slot.spots = spots;
      return;
    }
    if (slot.key == key) {
      slot.spots += spots;
      return;
    }
  }
}

// Keeps the table at most half full, so a probe ends soon.
void MakeRoom(CountMap& counts) {
  // With 1024 slots the 512th row still fits (2 * 512 = 1024); the next Add doubles the table,
  // even if its key is already there.
  if (2 * (counts.rows + 1) <= counts.slots.size()) return;
  std::vector<CountMap::Slot> larger(counts.slots.empty() ? kFirstSlots : 2 * counts.slots.size());
  for (const CountMap::Slot& slot : counts.slots)
    if (slot.spots != 0) Place(larger, slot.key, slot.spots);
  counts.slots = std::move(larger);
}

}  // namespace

void Add(CountMap& counts, const CountKey& key, std::int64_t spots) {
  MakeRoom(counts);
  const std::size_t mask = counts.slots.size() - 1;
  // The walk wraps round: after slot 1023 of 1024 comes (1023 + 1) & 1023 = 0.
  for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
    CountMap::Slot& slot = counts.slots[at];
    if (slot.spots == 0) {
      slot.key = key;
      slot.spots = spots;
      ++counts.rows;
      return;
    }
    if (slot.key == key) {
      slot.spots += spots;
      return;
    }
  }
}

void Prefetch(const CountMap& counts, const CountKey& key) {
  // Where the table grows before the row is added, the line asked for is
  // of no use, and costs nothing else.
  if (!counts.slots.empty()) __builtin_prefetch(&counts.slots[SlotOf(key, counts.slots.size() - 1)]);
}

std::int64_t Find(const CountMap& counts, const CountKey& key) {
  if (counts.slots.empty()) return 0;
  const std::size_t mask = counts.slots.size() - 1;
  for (std::size_t at = SlotOf(key, mask);; at = (at + 1) & mask) {
    const CountMap::Slot& slot = counts.slots[at];
    if (slot.spots == 0) return 0;
    if (slot.key == key) return slot.spots;
  }
}

std::vector<std::pair<CountKey, std::int64_t>> SortedRows(const CountMap& counts) {
  std::vector<std::pair<CountKey, std::int64_t>> rows;
  rows.reserve(counts.rows);
  for (const CountMap::Slot& slot : counts.slots)
    if (slot.spots != 0) rows.emplace_back(slot.key, slot.spots);
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.period, a.first.call, a.first.cls) < std::tie(b.first.period, b.first.call, b.first.cls);
  });
  return rows;
}

}  // namespace dxtally::history::store
