#pragma once

// Reading one source into the store: from where its last import stopped, in
// transactions of at most kBatchSpots spots that also note how far the read
// got, so a kill at any instant loses nothing that the next import will not
// read again, and doubles nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "history/spot/spot.h"
#include "history/store/database.h"
#include "history/store/writer.h"

namespace dxtally::history::commands {

inline constexpr std::size_t kBatchSpots = 10000;

// What a reader made of one line or record.
struct LineOutcome {
  enum Kind : std::uint8_t { kSpot, kRejected, kSkipped };
  Kind kind = kSkipped;
  std::string reason;  // for kRejected
};

// Parses one line (without its line end) or one dx.dat record into `spot`.
using ParseLine = std::function<LineOutcome(std::string_view line, Spot& spot)>;

// Gives a parsed spot its class under both plans.
using ClassifySpot = std::function<store::StoredSpot(const Spot& spot)>;

struct SourceReport {
  std::string path;
  store::Start start = store::Start::kNew;
  std::int64_t linesRead = 0;
  std::int64_t spotsAdded = 0;
  std::int64_t duplicates = 0;
  std::int64_t rejected = 0;
  std::int64_t skipped = 0;
  // "PATH:LINE: reason" for the first ten rejected lines.
  std::vector<std::string> firstRejects;
};

struct SourceInput {
  std::string path;    // as the store notes it
  std::string opened;  // where to open it; "-" is standard input
  SourceFormat format = SourceFormat::kDxSpider;
  bool stream = false;   // standard input: read to its end, committed every second
  std::int64_t now = 0;  // UTC seconds: the time given to dx.dat records
};

// Imports one source. Throws store::StoreError for a source that cannot be
// read (naming it) or a store that fails (the batch in hand rolled back).
SourceReport ImportSource(const store::Database& db, store::Import& import, const SourceInput& input,
                          const ParseLine& parse, const ClassifySpot& classify);

}  // namespace dxtally::history::commands
