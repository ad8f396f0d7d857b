#pragma once

// Opening the history's store: a new file is made with the current schema, an
// older one is migrated forward, and a file that is not a dxtally store or was
// made by a newer version is refused without a byte written to it.

#include <string>

#include "history/store/database.h"

namespace dxtally::history::store {

enum class Access : std::uint8_t {
  // Creates or migrates the store; waits for another writer as long as it
  // writes.
  kWrite,
  // Reads a store of the current schema; never writes nor waits for a writer.
  kRead,
};

// Throws StoreError when the store cannot be opened or is refused.
Database OpenStore(const std::string& path, Access access);

}  // namespace dxtally::history::store
