#pragma once

#include <cstdint>
#include <string>

#include "data/spot_database.h"
#include "host/byte_file.h"

namespace dxtally::driver {

// Reads the frequency and the spotter call of the record at `recordOffset`,
// both fields in one read. A record cut short by the end of the file gives
// shorter fields. Throws DosError.
data::Spot ReadSpot(host::ByteFile& database, std::int64_t recordOffset);

// The record's bytes at `recordOffset`: 86, or fewer at the end of the file.
// Throws DosError.
std::string ReadWholeRecord(host::ByteFile& database, std::int64_t recordOffset);

}  // namespace dxtally::driver
