#include "host/byte_file.h"

#include <algorithm>

#include "base/dos_error.h"

namespace dxtally::host {
namespace {

constexpr std::size_t kReadBlockSize = std::size_t{64} * 1024;

ByteFile OpenByteFile(const HeldDirectory& directory, std::string_view name, OpenMode mode, OpenedFiles& opened) {
  OpenedHandle opening = OpenRunFile(directory, name, mode, opened);
  ByteFile file;
  file.owner = std::move(opening.owner);
  file.shownPath = std::move(opening.shownPath);
  return file;
}

// A file of the drive on its own: its directories held for the opening only.
ByteFile OpenByteFile(const Drive& drive, std::string_view dosPath, OpenMode mode) {
  HeldDirectory directory = HoldDirectoriesOf(DriveRoot(drive), dosPath);
  OpenedFiles opened;
  return OpenByteFile(directory, dosPath.substr(dosPath.find_last_of('\\') + 1), mode, opened);
}

// `length` cut to what lies below the measured size from `position`.
std::size_t Available(const ByteFile& file, std::int64_t position, std::size_t length) {
  if (file.measuredSize < 0) return length;
  if (position >= file.measuredSize) return 0;
  return static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(length), file.measuredSize - position));
}

}  // namespace

ByteFile OpenByteFileForReading(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened) {
  return OpenByteFile(directory, name, OpenMode::kRead, opened);
}

ByteFile OpenByteFileForReadingOwn(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened) {
  return OpenByteFile(directory, name, OpenMode::kReadNoLink, opened);
}

ByteFile OpenByteFileForUpdate(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened) {
  return OpenByteFile(directory, name, OpenMode::kUpdate, opened);
}

ByteFile OpenByteFileForReading(const Drive& drive, std::string_view dosPath) {
  return OpenByteFile(drive, dosPath, OpenMode::kRead);
}

ByteFile OpenByteFileForUpdate(const Drive& drive, std::string_view dosPath) {
  return OpenByteFile(drive, dosPath, OpenMode::kUpdate);
}

std::int64_t FileSize(ByteFile& file) {
  std::int64_t size = 0;
  if (NativeStatus status = file.owner.native->size(file.owner.handle, &size); status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  file.measuredSize = size;
  // Bytes of the block beyond a shrunken end are gone from the file.
  if (file.blockStart >= size) {
    file.blockLength = 0;
  } else if (file.blockStart + static_cast<std::int64_t>(file.blockLength) > size) {
    file.blockLength = static_cast<std::size_t>(size - file.blockStart);
  }
  return size;
}

std::string ReadAt(ByteFile& file, std::int64_t position, std::size_t length) {
  if (position < 0) ThrowNative({base::kOtherFailure, "negative file position"}, file.shownPath);
  std::string bytes(Available(file, position, length), '\0');
  std::size_t got = 0;
  if (NativeStatus status = file.owner.native->readAt(file.owner.handle, position, bytes.data(), bytes.size(), &got);
      status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  bytes.resize(got);
  return bytes;
}

std::string_view RefillView(ByteFile& file, std::int64_t position, std::size_t length) {
  if (position < 0) ThrowNative({base::kOtherFailure, "negative file position"}, file.shownPath);
  if (file.blockCapacity < std::max(length, kReadBlockSize)) {
    // Not zero-filled: a read fills what is used.
    file.blockCapacity = std::max(length, kReadBlockSize);
    file.block.reset(new char[file.blockCapacity]);
  }
  file.blockStart = position;
  file.blockLength = 0;  // a failed read leaves no stale bytes behind
  std::size_t got = 0;
  std::size_t wanted = Available(file, position, file.blockCapacity);
  if (NativeStatus status = file.owner.native->readAt(file.owner.handle, position, file.block.get(), wanted, &got);
      status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  file.blockLength = got;
  return {file.block.get(), std::min(length, got)};
}

void WriteAt(ByteFile& file, std::int64_t position, std::string_view bytes) {
  file.blockLength = 0;
  if (NativeStatus status = file.owner.native->writeAt(file.owner.handle, position, bytes.data(), bytes.size());
      status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
}

void Truncate(ByteFile& file, std::int64_t length) {
  file.blockLength = 0;
  if (NativeStatus status = file.owner.native->cut(file.owner.handle, length); status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
}

void Close(ByteFile& file) {
  NativeHandle handle = file.owner.Release();
  if (handle == kNoHandle) return;
  if (NativeStatus status = file.owner.native->close(handle); status.number != 0) ThrowNative(status, file.shownPath);
}

}  // namespace dxtally::host
