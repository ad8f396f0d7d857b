#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/byte_file.h"
#include "host/text_file.h"
#include "stats/band_plan.h"

namespace dxtally::stats {

// Spots per mode row and band, 16-bit signed.
using CounterTable = std::array<std::array<std::int16_t, kBandCount>, kModeRowCount>;

// What classification has counted so far in a run.
struct BandTally {
  CounterTable counters{};
  std::int16_t unprocessedCount = 0;
};

// Counts one spot: on the first band-plan row that holds `frequency`, that
// row's mode and its band's total rise by one; with no such row the spot is
// unprocessed and the record's dump line goes to the operator log. Throws
// DosError (6 on a counter overflow, or a file failure of the dump).
void ClassifySpot(BandTally& tally, double frequency, std::int64_t recordOffset,
                  host::ByteFile& database, host::TextFile& operatorLog);

// Appends the dump line of the record at `recordOffset` to the operator log.
// Throws DosError.
void DumpUnprocessed(host::ByteFile& database, std::int64_t recordOffset, host::TextFile& operatorLog);

// A record's dump line: one byte per record byte, control bytes (below 32) as
// blanks, then CR LF. A record cut short by the end of the file gives a
// shorter line: only the bytes that exist are shown.
std::string UnprocessedDumpLine(std::string_view record);

}  // namespace dxtally::stats
