#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/descriptor.h"
#include "host/drive.h"

namespace dxtally::host {

// A file with byte access: reads and writes of a given length at an explicit
// position. Reads go through a small read-ahead block, so that walking the
// records of a file costs one host read per block instead of two per record;
// a read that reaches past the block reads the file again, so bytes appended
// since are seen.
struct ByteFile {
  Descriptor descriptor;
  std::vector<char> block;  // allocated at the first read
  std::size_t blockLength = 0;
  std::int64_t blockStart = 0;
};

// Opens an existing file for reading. Throws DosError (53 when it is missing).
ByteFile OpenByteFileForReading(const Drive& drive, std::string_view dosPath);

// Opens a file for reading and writing, creating it empty when it is missing;
// an existing file keeps its content. Throws DosError.
ByteFile OpenByteFileForUpdate(const Drive& drive, std::string_view dosPath);

// The exact size of the open file in bytes, measured now. Throws DosError.
std::int64_t FileSize(const ByteFile& file);

// Up to `length` bytes from `position`: fewer at the end of the file and none
// at or past it, which is no error. Throws DosError.
std::string ReadAt(ByteFile& file, std::int64_t position, std::size_t length);

// The same into `out`, which has room for `length` bytes; returns how many
// were read.
std::size_t ReadAt(ByteFile& file, std::int64_t position, std::size_t length, char* out);

// Writes all of `bytes` at `position`. Throws DosError (61 on a short write).
void WriteAt(ByteFile& file, std::int64_t position, std::string_view bytes);

// Cuts the file to `length` bytes. Throws DosError.
void Truncate(ByteFile& file, std::int64_t length);

// Closes the file. Throws DosError.
void Close(ByteFile& file);

}  // namespace dxtally::host
