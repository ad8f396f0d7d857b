/*
 * Maps texts to integer ids in an open-addressed table with linear probing. KeyOf hashes a text
 * once into a check word, which then serves Prefetch, FindId and AddId alike: its upper bits pick
 * the first slot, and the whole word screens out other texts before any bytes are compared. AddId
 * doesn't look for the text first, so callers do that with FindId. Single texts can't be removed;
 * Clear empties the whole table.
 */
#include "history/store/text_ids.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace dxtally::history::store {

namespace {

constexpr std::size_t kInline = std::tuple_size_v<decltype(TextIds::Slot::bytes)>;
constexpr std::uint64_t kLong = 0xFF;
// A power of two, and growth doubles it, so `size - 1` works as the probe mask.
constexpr std::size_t kFirstSlots = 256;

// Every byte of the text moves every bit of the hash: the slot is picked by
// the high bits, and `check` compares them all.
std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
  std::size_t at = 0;
  const auto take = [&hash](std::uint64_t word) { hash = std::rotl((hash ^ word) * 0xBF58476D1CE4E5B9ull, 29); };
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    take(word);
  }
  // The last 1 to 7 bytes are padded with zeros; the length in the seed tells "\0" from "\0\0".
  if (at < text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, text.size() - at);
    take(word);
  }
  hash ^= hash >> 31;
  hash *= 0x94D049BB133111EBull;
  return hash ^ (hash >> 29);
}

// The hash's high bits, one of them always set so that no text's check is
// 0, and the length in the low byte.
std::uint64_t CheckOf(std::string_view text) {
  const std::uint64_t length = text.size() <= kInline ? text.size() : kLong;
  return ((HashOf(text) | 0x100) & ~std::uint64_t{0xFF}) | length;
}

// Shifts out the length byte and bit 8, which CheckOf sets in every check and so would tell no
// slots apart.
std::size_t FirstSlot(std::uint64_t check, std::size_t mask) { return static_cast<std::size_t>(check >> 9) & mask; }

// Call only where the checks are equal: the equal length byte is what shows that `bytes` holds a
// text of this size, or an offset and length.
bool Holds(const TextIds& ids, const TextIds::Slot& slot, std::string_view text) {
  if (text.size() <= kInline) return std::string_view(slot.bytes.data(), text.size()) == text;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::memcpy(&offset, slot.bytes.data(), 8);
  std::memcpy(&length, slot.bytes.data() + 8, 8);
  return length == text.size() && std::string_view(ids.longTexts).substr(offset, length) == text;
}

void Place(std::vector<TextIds::Slot>& slots, const TextIds::Slot& slot) {
  const std::size_t mask = slots.size() - 1;
  std::size_t at = FirstSlot(slot.check, mask);
  while (slots[at].check != 0) at = (at + 1) & mask;
  slots[at] = slot;
}

// Keeps the table at most 70 % full, so that a probe ends within a cache
// line or two.
void MakeRoom(TextIds& ids) {
  // With 256 slots the 179th text still fits (1790 <= 1792) and the 180th doubles the table. An
  // empty table fails the test too and gets its first slots.
  if ((ids.size + 1) * 10 <= ids.slots.size() * 7) return;
  std::vector<TextIds::Slot> larger(ids.slots.empty() ? kFirstSlots : 2 * ids.slots.size());
  for (const TextIds::Slot& slot : ids.slots)
    if (slot.check != 0) Place(larger, slot);
  ids.slots = std::move(larger);
}

}  // namespace

TextKey KeyOf(std::string_view text) { return {text, CheckOf(text)}; }

void Prefetch(const TextIds& ids, const TextKey& key) {
  if (!ids.slots.empty()) __builtin_prefetch(&ids.slots[FirstSlot(key.check, ids.slots.size() - 1)]);
}

std::optional<std::int64_t> FindId(const TextIds& ids, const TextKey& key) {
  if (ids.slots.empty()) return std::nullopt;
  const std::string_view text = key.text;
  const std::uint64_t check = key.check;
  const std::size_t mask = ids.slots.size() - 1;
  for (std::size_t at = FirstSlot(check, mask);; at = (at + 1) & mask) {
    const TextIds::Slot& slot = ids.slots[at];
    // MakeRoom leaves free slots, so the probe ends.
    if (slot.check == 0) return std::nullopt;
    if (slot.check == check && Holds(ids, slot, text)) return slot.id;
  }
}

void AddId(TextIds& ids, const TextKey& key, std::int64_t id) {
  // Must come before Place, whose mask needs a table that isn't empty.
  MakeRoom(ids);
  const std::string_view text = key.text;
  TextIds::Slot slot;
  slot.check = key.check;
  slot.id = id;
  if (text.size() <= kInline) {
    std::copy(text.begin(), text.end(), slot.bytes.begin());
  } else {
    // An offset stays valid when `longTexts` reallocates; a pointer would not.
    const std::uint64_t offset = ids.longTexts.size();
    const std::uint64_t length = text.size();
    ids.longTexts += text;
    std::memcpy(slot.bytes.data(), &offset, 8);
    std::memcpy(slot.bytes.data() + 8, &length, 8);
  }
  Place(ids.slots, slot);
  ++ids.size;
}

void Clear(TextIds& ids) {
  std::fill(ids.slots.begin(), ids.slots.end(), TextIds::Slot{});
  ids.longTexts.clear();
  ids.size = 0;
}

}  // namespace dxtally::history::store
