#include "data/spot_database.h"

#include <algorithm>

#include "data/parse_number.h"

namespace dxtally::data {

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

std::int64_t MeasureDatabase(const host::ByteFile& database) { return host::FileSize(database); }

Spot ReadSpot(host::ByteFile& database, std::int64_t recordOffset) {
  char frequencyText[kFrequencyLength];
  char spotterField[kSpotterLength];
  std::size_t frequencyLength = host::ReadAt(database, recordOffset + kFrequencyOffset, kFrequencyLength, frequencyText);
  std::size_t spotterLength = host::ReadAt(database, recordOffset + kSpotterOffset, kSpotterLength, spotterField);
  return Spot{ParseNumber(std::string_view(frequencyText, frequencyLength)),
              SpotterCall(std::string_view(spotterField, spotterLength))};
}

std::string ReadWholeRecord(host::ByteFile& database, std::int64_t recordOffset) {
  return host::ReadAt(database, recordOffset, static_cast<std::size_t>(kRecordSize));
}

std::string SpotterCall(std::string_view field) {
  std::size_t nul = field.find('\0');
  if (nul == std::string_view::npos) return std::string(field);
  std::string call(kSpotterLength, ' ');
  field.copy(call.data(), std::min(nul, kSpotterLength));
  return call;
}

}  // namespace dxtally::data
