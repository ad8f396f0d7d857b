#pragma once

// The kept spots of a transaction going into their tables, each counted
// where it is new.

#include "history/store/writer.h"

namespace dxtally::history::store {

// Adds a spot to the open transaction and counts it where it is new.
void InsertSpot(const Database& db, Import& import, const StoredSpot& spot);

}  // namespace dxtally::history::store
