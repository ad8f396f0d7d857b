#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/drive.h"
#include "host/opening.h"
#include "host/owned_handle.h"

namespace dxtally::host {

// A file with byte access: reads and writes of a given length at an explicit
// position. Every read stops at the size measured last (FileSize), so that a
// file that shrank is never read past its new end, not even from the
// read-ahead block that ReadView serves records from.
struct ByteFile {
  OwnedHandle owner;  // closes the file if Close was not reached
  std::string shownPath;
  std::int64_t measuredSize = -1;  // -1 until the first measurement: no limit
  // ReadView's read-ahead, allocated at its first miss; only the first
  // blockLength bytes hold anything.
  std::unique_ptr<char[]> block;
  std::size_t blockCapacity = 0;
  std::int64_t blockStart = 0;
  std::size_t blockLength = 0;
};

// Opens the existing file `name` beneath `directory` for reading; a symbolic
// link is followed, and others may go on writing it. It joins `opened`.
// Throws DosError (53 when it is missing, 75 when it is not a regular file).
ByteFile OpenByteFileForReading(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened);

// Opens the existing file `name` beneath `directory` for reading, as above,
// but refuses a symbolic link at the name (75): a file of the run itself.
ByteFile OpenByteFileForReadingOwn(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened);

// Opens the file `name` beneath `directory` for reading and writing, created
// empty when missing, content kept; refused as OpenRunFile refuses a file
// for writing. Throws DosError.
ByteFile OpenByteFileForUpdate(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened);

// Opens an existing file for reading; a symbolic link is followed, and others
// may go on writing it. Throws DosError (53 when it is missing, 75 when it is
// not a regular file).
ByteFile OpenByteFileForReading(const Drive& drive, std::string_view dosPath);

// Opens a file for reading and writing, creating it empty when it is missing;
// an existing file keeps its content. Throws DosError (75 for a symbolic
// link, a file that is not regular or one with more than one hard link).
ByteFile OpenByteFileForUpdate(const Drive& drive, std::string_view dosPath);

// The exact size of the file in bytes, measured now; later reads stop there.
// Throws DosError.
std::int64_t FileSize(ByteFile& file);

// Up to `length` bytes from `position`, read now: fewer at the measured end
// of the file and none at or past it, which is no error. Throws DosError.
std::string ReadAt(ByteFile& file, std::int64_t position, std::size_t length);

// The same bytes through the read-ahead block, for walking records: valid
// until the next call on the file. A view reaching past the block reads the
// file again, so bytes appended since are seen. Throws DosError.
std::string_view ReadView(ByteFile& file, std::int64_t position, std::size_t length);

// Writes all of `bytes` at `position`. Throws DosError (61 on a short write).
void WriteAt(ByteFile& file, std::int64_t position, std::string_view bytes);

// Cuts the file to `length` bytes. Throws DosError.
void Truncate(ByteFile& file, std::int64_t length);

// Closes the file. Throws DosError.
void Close(ByteFile& file);

// ---- inline: the per-record path stays free of calls while it hits the block

// ReadView's way out of the block: reads the file again from `position`.
std::string_view RefillView(ByteFile& file, std::int64_t position, std::size_t length);

inline std::string_view ReadView(ByteFile& file, std::int64_t position, std::size_t length) {
  if (file.measuredSize >= 0) {
    if (position >= file.measuredSize) return {};
    if (static_cast<std::int64_t>(length) > file.measuredSize - position) {
      length = static_cast<std::size_t>(file.measuredSize - position);
    }
  }
  if (position >= file.blockStart &&
      position + static_cast<std::int64_t>(length) <= file.blockStart + static_cast<std::int64_t>(file.blockLength)) {
    return {file.block.get() + (position - file.blockStart), length};
  }
  return RefillView(file, position, length);
}

}  // namespace dxtally::host
