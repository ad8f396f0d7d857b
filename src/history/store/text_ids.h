#pragma once

// Ids by their text (calls, a day's comments) in one flat table. An import
// looks up three texts a spot among tens of thousands: a look-up here is a
// hash of the bytes and mostly one slot read, where a map of strings reads
// a bucket, a node and divides twice.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxtally::history::store {

struct TextIds {
  // `check` is the text's hash with its length in the low byte (kLong for a
  // text longer than a slot holds), 0 in a free slot. A short text's bytes
  // are the slot's own; a long one's are in `longTexts`, its offset and
  // length in `bytes`.
  struct Slot {
    std::uint64_t check = 0;
    std::int64_t id = 0;
    std::array<char, 16> bytes{};
  };
  std::vector<Slot> slots;
  std::string longTexts;
  std::size_t size = 0;
};

// A text with its hash, made once for its look-up and its id's noting.
struct TextKey {
  std::string_view text;
  std::uint64_t check = 0;
};

TextKey KeyOf(std::string_view text);

// Asks the processor for the slot where `key`'s look-up begins, so that a
// spot's look-ups wait for memory once rather than one after the other.
void Prefetch(const TextIds& ids, const TextKey& key);

// The id noted for the text, if any.
std::optional<std::int64_t> FindId(const TextIds& ids, const TextKey& key);
inline std::optional<std::int64_t> FindId(const TextIds& ids, std::string_view text) {
  return FindId(ids, KeyOf(text));
}

// Notes `id` for the text, which has none yet.
void AddId(TextIds& ids, const TextKey& key, std::int64_t id);
inline void AddId(TextIds& ids, std::string_view text, std::int64_t id) { AddId(ids, KeyOf(text), id); }

// Forgets every text, keeping the room.
void Clear(TextIds& ids);

}  // namespace dxtally::history::store
