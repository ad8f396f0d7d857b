#pragma once

// A tally by an integer key (a call id, or a call id and a class id in one
// number), in one flat table of open addressing: a view of a month adds
// millions of count rows into some ten thousand keys, where a node-based map
// would cost an allocation and a cache miss for each.

#include <cstdint>
#include <vector>

namespace dxtally::history::views {

template <typename Value>
struct IdTable {
  struct Slot {
    std::uint64_t key = 0;  // the key plus one; 0 for an empty slot
    Value value{};
  };
  std::vector<Slot> slots = std::vector<Slot>(1024);
  std::size_t used = 0;
};

// The key of a call and a class in one number (class ids are below 2^20).
inline std::uint64_t CallClassKey(std::int64_t call, std::int64_t cls) {
  return (static_cast<std::uint64_t>(call) << 20) | static_cast<std::uint64_t>(cls);
}
inline std::int64_t CallOfKey(std::uint64_t key) { return static_cast<std::int64_t>(key >> 20); }
inline std::int64_t ClassOfKey(std::uint64_t key) { return static_cast<std::int64_t>(key & ((1u << 20) - 1)); }

namespace detail {
inline std::size_t SlotOf(std::uint64_t key, std::size_t mask) {
  // Fibonacci hashing: ids that follow one another spread over the table.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 24) & mask;
}
}  // namespace detail

// The value of `key`, a new one value-initialised.
template <typename Value>
Value& At(IdTable<Value>& table, std::uint64_t key) {
  using Slot = typename IdTable<Value>::Slot;
  if (2 * (table.used + 1) > table.slots.size()) {
    std::vector<Slot> old(table.slots.size() * 2);
    old.swap(table.slots);
    const std::size_t mask = table.slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.key == 0) continue;
      std::size_t at = detail::SlotOf(slot.key, mask);
      while (table.slots[at].key != 0) at = (at + 1) & mask;
      table.slots[at] = slot;
    }
  }
  const std::size_t mask = table.slots.size() - 1;
  const std::uint64_t stored = key + 1;
  std::size_t at = detail::SlotOf(stored, mask);
  while (table.slots[at].key != 0 && table.slots[at].key != stored) at = (at + 1) & mask;
  if (table.slots[at].key == 0) {
    table.slots[at].key = stored;
    ++table.used;
  }
  return table.slots[at].value;
}

// Calls `each(key, value)` for every key, in no particular order.
template <typename Value, typename Each>
void ForEachEntry(const IdTable<Value>& table, Each each) {
  for (const auto& slot : table.slots)
    if (slot.key != 0) each(slot.key - 1, slot.value);
}

}  // namespace dxtally::history::views
