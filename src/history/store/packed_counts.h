#pragma once

// Counts packed into one value: (key, spots) pairs in key order, each number
// a varint (7 bits a byte, low bits first, the high bit set on all but a
// number's last byte), so that most keys and counts take a byte each. A row
// of a table keyed by period (and call) holds all of its classes' counts in
// one such value, rather than a row each.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/store/database.h"

namespace dxtally::history::store {

// (key, spots) pairs, in key order.
using ClassCounts = std::vector<std::pair<std::int64_t, std::int64_t>>;

std::string PackCounts(const ClassCounts& counts);

// Calls `each(key, spots)` for the pairs of packed counts; a pair cut short
// at the end is left out.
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
  std::uint64_t key = 0;
  std::uint64_t spots = 0;
  while (at < size && next(key) && next(spots)) each(static_cast<std::int64_t>(key), static_cast<std::int64_t>(spots));
}

// The sum of two packed counts: the pairs of both in key order, the spots of
// a key in both added.
std::string AddPackedCounts(std::string_view a, std::string_view b);

// Two SQL functions on `db`'s connection, for statements that write packed
// counts:
//   dxtally_add_counts(a, b): AddPackedCounts of two values (NULL is none),
//     for an upsert: ON CONFLICT DO UPDATE SET counts =
//     dxtally_add_counts(counts, excluded.counts);
//   dxtally_pack_counts(key, spots): an aggregate that packs its rows' pairs,
//     the spots of equal keys added, for a schema step that folds rows of
//     counts into packed ones.
void AddPackedCountFunctions(const Database& db);

}  // namespace dxtally::history::store
