/*
 * Reads one record at a byte offset through a view of the open database, decoding its leading
 * fields or copying it whole.
 */
#include "driver/spot_reads.h"

#include <cstddef>

#include "base/spot_record.h"

namespace dxtally::driver {

data::Spot ReadSpot(host::ByteFile& database, std::int64_t recordOffset) {
  // Ends the read where the spotter field ends.
  constexpr std::size_t kFieldsLength = base::kSpotterOffset + base::kSpotterLength;
  return data::DecodeSpot(host::ReadView(database, recordOffset, kFieldsLength));
}

std::string ReadWholeRecord(host::ByteFile& database, std::int64_t recordOffset) {
  return std::string(host::ReadView(database, recordOffset, static_cast<std::size_t>(base::kRecordSize)));
}

}  // namespace dxtally::driver
