#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dxtally::base {

// A record of the cluster's spot database: fixed size, no header, no
// separators; the frequency text at its start and the spotter's call at 72.
constexpr std::int64_t kRecordSize = 86;
constexpr std::size_t kFrequencyOffset = 0;
constexpr std::size_t kFrequencyLength = 8;
constexpr std::size_t kSpotterOffset = 72;
constexpr std::size_t kSpotterLength = 9;

// Copies the spotter field's call to `out` (room for kSpotterLength bytes)
// and returns its length: the field cut at its first NUL and filled up with
// blanks to 9 bytes; without a NUL the bytes are taken unchanged, so a field
// cut short by the end of the file stays short. At most 9 bytes of `field`
// are looked at.
inline std::size_t CopySpotterCall(std::string_view field, char* out) {
  // Nine bytes at most: a plain loop beats the library's search and copy.
  const std::size_t fieldLength = field.size() < kSpotterLength ? field.size() : kSpotterLength;
  std::size_t i = 0;
  for (; i < fieldLength && field[i] != '\0'; ++i) out[i] = field[i];
  if (i == fieldLength && fieldLength < kSpotterLength) return i;
  for (; i < kSpotterLength; ++i) out[i] = ' ';
  return kSpotterLength;
}

// The call that CopySpotterCall gives, as a string.
inline std::string SpotterCall(std::string_view field) {
  char call[kSpotterLength];
  return std::string(call, CopySpotterCall(field, call));
}

}  // namespace dxtally::base
