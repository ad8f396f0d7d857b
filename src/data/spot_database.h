#pragma once

#include <cstdint>
#include <string>

#include "host/byte_file.h"

namespace dxtally::data {

// The cluster's spot database: fixed records, no header, no separators.
constexpr std::int64_t kRecordSize = 86;
constexpr std::int64_t kFrequencyOffset = 0;
constexpr std::size_t kFrequencyLength = 8;
constexpr std::int64_t kSpotterOffset = 72;
constexpr std::size_t kSpotterLength = 9;

// The most records one run covers, and the fewest it works on.
constexpr float kSpotCap = 4000.0f;
constexpr float kMinimumSpots = 6.0f;

// The records one run covers. `spotCount` is the database size over the
// record size in single precision (a fraction for a short last record), or
// exactly 4000 for a capped window; offsets are exact.
struct RecordWindow {
  std::int64_t startOffset = 0;
  float spotCount = 0.0f;
  float spotCap = kSpotCap;
};

// The uncapped window of a database of `size` bytes.
RecordWindow WindowOfSize(std::int64_t size);

// Whether a window needs the cap: more spots than `spotCap`.
bool IsCapped(const RecordWindow& window);

// Caps a window, with `size` measured anew: the last 4000 records, starting on
// the record boundary at or after size - 344000 so that every record read is
// a stored record. The last record read is then the short trailing record of
// a size that is not a multiple of 86.
void CapWindow(RecordWindow& window, std::int64_t size);

// One record's two fields as the statistics use them.
struct Spot {
  double frequency = 0.0;
  char callBytes[kSpotterLength];  // the first callLength hold the call
  std::size_t callLength = 0;

  std::string_view Call() const { return {callBytes, callLength}; }
};

// The current size of the database in bytes, measured now; the reads of the
// record that follows stop there. Throws DosError.
std::int64_t MeasureDatabase(host::ByteFile& database);

// Reads the frequency and the spotter call of the record at `recordOffset`,
// both fields in one read. A record cut short by the end of the file gives
// shorter fields. Throws DosError.
Spot ReadSpot(host::ByteFile& database, std::int64_t recordOffset);

// The record's bytes at `recordOffset`: 86, or fewer at the end of the file.
// Throws DosError.
std::string ReadWholeRecord(host::ByteFile& database, std::int64_t recordOffset);

// The spotter field cut at its first NUL and filled up with blanks to 9
// bytes; without a NUL the bytes are taken unchanged, so a field cut short by
// the end of the file stays short.
std::string SpotterCall(std::string_view field);

}  // namespace dxtally::data
