/*
 * Works out which records a run covers: WindowOfSize measures, NeedsCap decides, and CapWindow
 * then moves the start and fixes the count.
 */
#include "data/spot_database.h"

namespace dxtally::data {

RecordWindow WindowOfSize(std::int64_t size) {
  RecordWindow window;
  window.spotCount = static_cast<float>(static_cast<double>(size) / static_cast<double>(base::kRecordSize));
  return window;
}

bool NeedsCap(const RecordWindow& window) { return window.spotCap < window.spotCount; }

bool ReachesCap(const RecordWindow& window) { return window.spotCount == window.spotCap; }

void CapWindow(RecordWindow& window, std::int64_t size) {
  constexpr std::int64_t kWindowBytes = static_cast<std::int64_t>(kSpotCap) * base::kRecordSize;
  std::int64_t start = size - kWindowBytes;
  if (start < 0) start = 0;  // the database shrank since it was measured
  std::int64_t remainder = start % base::kRecordSize;
  // Size 344043 gives start 43 and remainder 43, so 43 more bytes reach the boundary at 86.
  if (remainder != 0) start += base::kRecordSize - remainder;
  window.startOffset = start;
  window.spotCount = kSpotCap;
}

}  // namespace dxtally::data
