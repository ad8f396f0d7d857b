#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/parse_number.h"
#include "base/spot_record.h"

namespace dxtally::data {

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

// Whether a window holds more spots than `spotCap`, so that it must be capped.
bool NeedsCap(const RecordWindow& window);

// Whether the window's spot count is its cap: a capped window, or one of
// exactly 4000 spots.
bool ReachesCap(const RecordWindow& window);

// Caps a window, with `size` measured anew: the last 4000 records, starting on
// the record boundary at or after size - 344000 so that every record read is
// a stored record. The last record read is then the short trailing record of
// a size that is not a multiple of 86.
void CapWindow(RecordWindow& window, std::int64_t size);

// One record's two fields as the statistics use them.
struct Spot {
  double frequency = 0.0;
  char callBytes[base::kSpotterLength];  // the first callLength hold the call
  std::size_t callLength = 0;

  std::string_view Call() const { return {callBytes, callLength}; }
};

// The frequency and the spotter call of a record from its first bytes (up to
// the end of the spotter field). A record cut short by the end of the file
// gives shorter fields. Inline: it is the per-record path.
inline Spot DecodeSpot(std::string_view recordBytes) {
  Spot spot;
  std::string_view field;
  if (recordBytes.size() > base::kSpotterOffset) field = recordBytes.substr(base::kSpotterOffset);
  spot.callLength = base::CopySpotterCall(field, spot.callBytes);
  spot.frequency = base::ParseNumber(recordBytes.substr(base::kFrequencyOffset, base::kFrequencyLength));
  return spot;
}

}  // namespace dxtally::data
