#include "data/spot_database.h"

#include <algorithm>

#include "data/parse_number.h"

namespace dxtally::data {

namespace {

// The spotter field cut at its first NUL and filled up with blanks; without
// a NUL the bytes are taken unchanged.
void StoreSpotterCall(std::string_view field, Spot& spot) {
  // Nine bytes at most: a plain loop beats the library's search and copy.
  std::size_t i = 0;
  for (; i < field.size() && field[i] != '\0'; ++i) spot.callBytes[i] = field[i];
  if (i == field.size()) {
    spot.callLength = i;
    return;
  }
  for (; i < kSpotterLength; ++i) spot.callBytes[i] = ' ';
  spot.callLength = kSpotterLength;
}

}  // namespace

RecordWindow WindowOfSize(std::int64_t size) {
  RecordWindow window;
  window.spotCount = static_cast<float>(static_cast<double>(size) / static_cast<double>(kRecordSize));
  return window;
}

bool IsCapped(const RecordWindow& window) { return window.spotCap < window.spotCount; }

void CapWindow(RecordWindow& window, std::int64_t size) {
  constexpr std::int64_t kWindowBytes = static_cast<std::int64_t>(kSpotCap) * kRecordSize;
  std::int64_t start = size - kWindowBytes;
  if (start < 0) start = 0;  // the database shrank since it was measured
  std::int64_t remainder = start % kRecordSize;
  if (remainder != 0) start += kRecordSize - remainder;
  window.startOffset = start;
  window.spotCount = kSpotCap;
}

std::int64_t MeasureDatabase(host::ByteFile& database) { return host::FileSize(database); }

Spot ReadSpot(host::ByteFile& database, std::int64_t recordOffset) {
  constexpr std::size_t kFieldsLength = static_cast<std::size_t>(kSpotterOffset) + kSpotterLength;
  const std::string_view bytes = host::ReadView(database, recordOffset, kFieldsLength);
  Spot spot;
  std::string_view field;
  if (bytes.size() > static_cast<std::size_t>(kSpotterOffset))
    field = bytes.substr(static_cast<std::size_t>(kSpotterOffset));
  StoreSpotterCall(field, spot);
  spot.frequency = ParseNumber(bytes.substr(0, std::min(bytes.size(), kFrequencyLength)));
  return spot;
}

std::string ReadWholeRecord(host::ByteFile& database, std::int64_t recordOffset) {
  return std::string(host::ReadView(database, recordOffset, static_cast<std::size_t>(kRecordSize)));
}

std::string SpotterCall(std::string_view field) {
  Spot spot;
  StoreSpotterCall(field.substr(0, kSpotterLength), spot);
  return std::string(spot.Call());
}

}  // namespace dxtally::data
