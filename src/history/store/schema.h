#pragma once

// The store's schema as SQL text, one step per version: step N takes a store
// at `PRAGMA user_version` N - 1 to N. A new store runs every step in turn, so
// a new store and a migrated one are the same.

#include <cstdint>
#include <span>
#include <string_view>

namespace dxtally::history::store {

// `PRAGMA application_id` of a dxtally store ("dxty"): a SQLite file without it
// is someone else's and is never touched.
inline constexpr std::int32_t kApplicationId = 0x64787479;

// The SQL of each version's step; kMigrations()[N - 1] makes version N.
std::span<const std::string_view> Migrations();

// The version this build writes: the number of steps.
std::int32_t SchemaVersion();

}  // namespace dxtally::history::store
