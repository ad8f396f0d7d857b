#include "history/store/pruned_keys.h"

#include <algorithm>
#include <iterator>

namespace dxtally::history::store {

namespace {

void AppendVarint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7f) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

bool TakeVarint(std::string_view& in, std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64 && !in.empty(); shift += 7) {
    const auto byte = static_cast<unsigned char>(in.front());
    in.remove_prefix(1);
    value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// Differences taken and added back modulo 2^64, so that any key (a negative
// frequency too) goes round; in key order they are small and not negative.
std::uint64_t Bits(std::int64_t value) { return static_cast<std::uint64_t>(value); }
std::int64_t Value(std::uint64_t bits) { return static_cast<std::int64_t>(bits); }

// Holds `minute`'s keys in `lookup`.
void LoadMinute(const Database& db, PrunedLookup& lookup, std::int64_t minute) {
  if (minute == lookup.minute) return;
  if (!lookup.find) lookup.find = Prepare(db, "SELECT packed FROM temp.pruned_minute WHERE minute = ?1");
  sqlite3_stmt* s = lookup.find.get();
  Bind(db, s, 1, minute);
  lookup.keys.clear();
  if (Step(db, s)) {
    const void* bytes = sqlite3_column_blob(s, 0);
    if (bytes != nullptr) {
      lookup.keys = UnpackKeys(
          std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(s, 0))));
    }
    sqlite3_reset(s);
  }
  lookup.minute = minute;
}

void Flush(const Database& db, PrunedLookup& lookup, sqlite3_stmt* write, std::int64_t minute,
           std::vector<OnceKey>& keys) {
  if (keys.empty()) return;
  // A minute already pruned gets the keys of spots a later source added to
  // it since.
  LoadMinute(db, lookup, minute);
  if (!lookup.keys.empty()) {
    std::vector<OnceKey> merged;
    merged.reserve(keys.size() + lookup.keys.size());
    std::set_union(lookup.keys.begin(), lookup.keys.end(), keys.begin(), keys.end(), std::back_inserter(merged));
    keys.swap(merged);
  }
  Bind(db, write, 1, minute);
  Bind(db, write, 2, static_cast<std::int64_t>(keys.size()));
  const std::string packed = PackKeys(keys);
  BindBlobInPlace(db, write, 3, packed);
  Step(db, write);
  lookup.minute = PrunedLookup::kNoMinute;
  keys.clear();
}

}  // namespace

std::string PackKeys(std::span<const OnceKey> sorted) {
  std::string packed;
  OnceKey before;
  for (const OnceKey& key : sorted) {
    // The spotter's step, then the DX call's within the same spotter (else
    // the call itself), then the frequency's within the same pair.
    const std::uint64_t spotter = Bits(key.onceSpotter) - Bits(before.onceSpotter);
    const std::uint64_t dx = spotter == 0 ? Bits(key.dx) - Bits(before.dx) : Bits(key.dx);
    const std::uint64_t frequency =
        spotter == 0 && dx == 0 ? Bits(key.frequency) - Bits(before.frequency) : Bits(key.frequency);
    AppendVarint(packed, spotter);
    AppendVarint(packed, dx);
    AppendVarint(packed, frequency);
    before = key;
  }
  return packed;
}

std::vector<OnceKey> UnpackKeys(std::string_view packed) {
  std::vector<OnceKey> keys;
  OnceKey before;
  std::uint64_t spotter = 0;
  std::uint64_t dx = 0;
  std::uint64_t frequency = 0;
  while (TakeVarint(packed, spotter) && TakeVarint(packed, dx) && TakeVarint(packed, frequency)) {
    OnceKey key;
    key.onceSpotter = Value(Bits(before.onceSpotter) + spotter);
    key.dx = spotter == 0 ? Value(Bits(before.dx) + dx) : Value(dx);
    key.frequency = spotter == 0 && dx == 0 ? Value(Bits(before.frequency) + frequency) : Value(frequency);
    keys.push_back(key);
    before = key;
  }
  return keys;
}

void MakePrunedKeys(const Database& db) {
  // A minute's keys take some 1.4 KiB: pages of 16 KiB hold eleven of them
  // where the default 4 KiB pages held two and left a third of each empty.
  // SQLite takes this before the temporary file's first table only.
  Execute(db, "PRAGMA temp.page_size = 16384");
  Execute(db, "PRAGMA temp.cache_size = -1024");
  Execute(db,
          "CREATE TEMP TABLE IF NOT EXISTS pruned_minute (minute INTEGER PRIMARY KEY, keys INTEGER NOT NULL, "
          "packed BLOB NOT NULL)");
}

void KeepPrunedKeys(const Database& db, PrunedLookup& lookup, std::int64_t fromMinute, std::int64_t beforeMinute) {
  if (fromMinute >= beforeMinute) return;
  // kept_spot's own order: minute by minute, each minute's keys sorted.
  const Statement read = Prepare(db,
                                 "SELECT minute, once_spotter, dx, frequency FROM kept_spot "
                                 "WHERE minute >= ?1 AND minute < ?2 ORDER BY minute, once_spotter, dx, frequency");
  Bind(db, read.get(), 1, fromMinute);
  Bind(db, read.get(), 2, beforeMinute);
  const Statement write = Prepare(db, "INSERT OR REPLACE INTO temp.pruned_minute VALUES (?1, ?2, ?3)");
  std::vector<OnceKey> keys;
  std::int64_t minute = PrunedLookup::kNoMinute;
  while (Step(db, read.get())) {
    const std::int64_t at = sqlite3_column_int64(read.get(), 0);
    if (at != minute) {
      Flush(db, lookup, write.get(), minute, keys);
      minute = at;
    }
    keys.push_back({sqlite3_column_int64(read.get(), 1), sqlite3_column_int64(read.get(), 2),
                    sqlite3_column_int64(read.get(), 3)});
  }
  Flush(db, lookup, write.get(), minute, keys);
}

void ForgetPrunedKeys(const Database& db, PrunedLookup& lookup, std::int64_t beforeMinute) {
  const Statement forget = Prepare(db, "DELETE FROM temp.pruned_minute WHERE minute < ?1");
  Bind(db, forget.get(), 1, beforeMinute);
  Step(db, forget.get());
  lookup.minute = PrunedLookup::kNoMinute;
}

bool HoldsPrunedKey(const Database& db, PrunedLookup& lookup, std::int64_t minute, const OnceKey& key) {
  LoadMinute(db, lookup, minute);
  return std::binary_search(lookup.keys.begin(), lookup.keys.end(), key);
}

PrunedKeysSize SizeOfPrunedKeys(const Database& db) {
  if (QueryInteger(db, "SELECT count(*) FROM temp.sqlite_schema WHERE name = 'pruned_minute'") == 0) return {};
  return {QueryInteger(db, "SELECT coalesce(sum(keys), 0) FROM temp.pruned_minute"),
          QueryInteger(db, "SELECT coalesce(sum(length(packed)), 0) FROM temp.pruned_minute")};
}

}  // namespace dxtally::history::store
