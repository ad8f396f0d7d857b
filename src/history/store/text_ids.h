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

// The id noted for `text`, if any.
std::optional<std::int64_t> FindId(const TextIds& ids, std::string_view text);

// Notes `id` for `text`, which has none yet.
void AddId(TextIds& ids, std::string_view text, std::int64_t id);

// Forgets every text, keeping the room.
void Clear(TextIds& ids);

}  // namespace dxtally::history::store
