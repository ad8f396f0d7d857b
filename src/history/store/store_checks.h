#pragma once

// What is looked at before a store is used: the files SQLite keeps beside it,
// and whether a store that does not open cleanly is damaged.

#include <cstdint>
#include <optional>
#include <string>

#include "history/store/database.h"

namespace dxtally::history::store {

// Throws base::Failure naming the file where a -wal or -shm beside the store
// belongs to neither the store's owner nor its group: the file of another
// store (a backup restored beside a stale one), whose pages SQLite would
// otherwise take for the store's own. A group member's file (in the service's
// setgid directory) is the store's.
void RefuseForeignCompanions(const std::string& path);

// How the store's file of `size` bytes does not have the size its pages give
// (a whole number of pages, and where no -wal holds newer pages, the number
// the header names), if it does not; whether a part page is left of it.
struct SizeMisfit {
  std::string reason;
  bool partPage = false;
};
std::optional<SizeMisfit> MisfitOf(const Database& look, std::uintmax_t size);

// The first finding of `PRAGMA quick_check`, or nothing where it finds the
// store sound. Reads the whole store: for a store that did not open cleanly.
std::optional<std::string> QuickCheckFinding(const Database& look);

}  // namespace dxtally::history::store
