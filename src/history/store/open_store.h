#pragma once

// Opening the history's store: a new file is made with the current schema, an
// older one is migrated forward, and a file that is not a dxtally store or was
// made by a newer version is refused without a byte written to it.

#include <string>
#include <string_view>

#include "history/store/database.h"

namespace dxtally::history::store {

enum class Access : std::uint8_t {
  // Creates or migrates the store; waits for another writer as long as it
  // writes.
  kWrite,
  // Reads a store of the current schema; never writes nor waits for a writer.
  kRead,
};

// How a reader of a store older than this build is told to bring it up to
// date; the packaged system store is brought up to date by its owner.
inline constexpr std::string_view kImportBringsItUpToDate = "dxtally import brings it up to date";
inline constexpr std::string_view kImportAsDxtallyBringsItUpToDate =
    "run dxtally import as dxtally to bring it up to date";

// Throws base::Failure when the store cannot be opened or is refused, with the
// real reason: nothing there, a directory, permission denied.
Database OpenStore(const std::string& path, Access access, std::string_view olderStoreAdvice = kImportBringsItUpToDate);

// One more connection to a store that `OpenStore` has opened and checked, for
// reading beside it on another thread: read only, and waiting up to two
// seconds for a writer's lock. Throws base::Failure where it cannot be opened.
Database OpenReadingConnection(const std::string& path);

}  // namespace dxtally::history::store
