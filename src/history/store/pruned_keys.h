#pragma once

// The once-keys of the spots that retention deleted while an import runs,
// remembered so that a later source's repeat of one of those spots is a
// duplicate, as it was while the spot was kept. They live in a table of the
// connection's own (temp.pruned_minute, in SQLite's temporary file, gone
// with the connection), a row a minute: the minute's keys in key order, each
// written as its difference from the one before in a few bytes (some 7 a
// key where a row a key took some 20), a sixth of the room its spots took
// as kept spots. Its rows go with the transaction in hand.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "history/store/database.h"

namespace dxtally::history::store {

// A timed spot's once-key within its minute (kept_spot's key after minute).
struct OnceKey {
  std::int64_t onceSpotter = 0;
  std::int64_t dx = 0;
  std::int64_t frequency = 0;  // 0.1 kHz
  bool operator==(const OnceKey&) const = default;
  // kept_spot's order.
  bool operator<(const OnceKey& other) const {
    return std::tie(onceSpotter, dx, frequency) < std::tie(other.onceSpotter, other.dx, other.frequency);
  }
};

// `sorted` (ascending, no key twice) packed; UnpackKeys gives it back.
std::string PackKeys(std::span<const OnceKey> sorted);
std::vector<OnceKey> UnpackKeys(std::string_view packed);

// The minute whose keys a lookup holds, and them; a spot's repeats come in
// its source's order, so most are looked for in the minute looked at last.
struct PrunedLookup {
  static constexpr std::int64_t kNoMinute = std::numeric_limits<std::int64_t>::min();
  Statement find;
  std::int64_t minute = kNoMinute;
  std::vector<OnceKey> keys;
};

// Makes the connection's table of pruned keys where it has none.
void MakePrunedKeys(const Database& db);

// Adds the keys of kept_spot's spots of minutes from `fromMinute` to before
// `beforeMinute` (those retention is about to delete) to the table, within
// the transaction in hand.
void KeepPrunedKeys(const Database& db, PrunedLookup& lookup, std::int64_t fromMinute, std::int64_t beforeMinute);

// Forgets the keys of minutes before `beforeMinute`.
void ForgetPrunedKeys(const Database& db, PrunedLookup& lookup, std::int64_t beforeMinute);

// Whether the table holds `key` in `minute`.
bool HoldsPrunedKey(const Database& db, PrunedLookup& lookup, std::int64_t minute, const OnceKey& key);

// The keys the table holds, and the bytes they take packed (0 without one).
struct PrunedKeysSize {
  std::int64_t keys = 0;
  std::int64_t bytes = 0;
};
PrunedKeysSize SizeOfPrunedKeys(const Database& db);

}  // namespace dxtally::history::store
