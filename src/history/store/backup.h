#pragma once

// A copy of the store taken while imports go on: SQLite's online backup,
// which copies the pages of one moment of the store.

#include <string>

#include "history/store/database.h"

namespace dxtally::history::store {

// Copies the store that `source` reads into the SQLite file at `destination`
// (an empty file, or a database it replaces), as one consistent moment: the
// transactions committed before the copy began, none of one committed while
// it ran. Then reads the copy through (PRAGMA quick_check). Throws base::Failure
// naming the store, or the destination where the copy is at fault.
void BackupStore(const Database& source, const std::string& destination);

}  // namespace dxtally::history::store
