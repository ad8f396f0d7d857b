#pragma once

// Reading one source into the store, through the one read of a source that
// `spots` shares (input/source_read.h): from where its last import stopped, in
// transactions of at most kFileBatchSpots spots (kStreamBatchSpots for
// standard input, which also commits every second) that also note how far the read
// got, so a kill at any instant loses nothing that the next import will not
// read again, and doubles nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/spot/spot.h"
#include "history/store/database.h"
#include "history/store/source_state.h"
#include "history/store/writer.h"
#include "host/native.h"

namespace dxtally::history::commands {

// A file's transactions are large because most of an import's writes are
// the count rows, and a transaction of a busy day writes each DX call's row
// of that day once instead of once every 10,000 spots.
// Spots go into the transaction as they are read, so its size costs no
// memory here.
inline constexpr std::size_t kFileBatchSpots = 300000;
inline constexpr std::size_t kStreamBatchSpots = 10000;

// Gives a read spot its class under both plans, as `stored`.
using ClassifySpot = std::function<void(const Spot& spot, store::StoredSpot& stored)>;

struct SourceInput {
  // As given ("-" for standard input); what the store and messages name.
  std::string path;
  // nullopt: found from the first lines (or, for a source read before, as
  // noted then).
  std::optional<SourceFormat> format;
  // UTC seconds: the clock, and the time given to dx.dat records.
  std::int64_t now = 0;
  // --date as its UTC midnight, or kNoTime.
  std::int64_t firstLineDay = kNoTime;
  // The spots of a file's transaction.
  std::size_t batchSpots = kFileBatchSpots;
  // Standard input may run for weeks: the days of spots it keeps, pruned
  // every hour as it goes (0: left to the end of the import).
  std::int64_t keepDays = 0;
  const host::Native* native = &host::HostNative();
};

struct SourceReport {
  std::string path;
  store::Start start = store::Start::kNew;
  // A dx.dat noted again at its end because it shrank or was rewritten.
  bool notedAgain = false;
  std::int64_t linesRead = 0;
  std::int64_t spotsAdded = 0;
  std::int64_t duplicates = 0;
  std::int64_t rejected = 0;
  std::int64_t skipped = 0;
  // "PATH:LINE: reason" for the first ten rejected lines.
  std::vector<std::string> firstRejects;
};

// Imports one source. Throws base::Failure for a source that cannot be read
// and for a store that fails, then about the store's path (the batch in hand
// rolled back; what was committed stays).
SourceReport ImportSource(const store::Database& db, store::Import& import, const SourceInput& input,
                          const ClassifySpot& classify);

}  // namespace dxtally::history::commands
