#include "host/byte_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/errno_map.h"

namespace dxtally::host {
namespace {

constexpr std::size_t kReadBlockSize = 64 * 1024;

// Reads until `length` bytes are in or the file ends.
std::size_t ReadFully(int fd, std::int64_t position, char* out, std::size_t length) {
  std::size_t got = 0;
  while (got < length) {
    ssize_t n = ::pread(fd, out + got, length - got, static_cast<off_t>(position + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

}  // namespace

ByteFile OpenByteFileForReading(const Drive& drive, std::string_view dosPath) {
  ByteFile file;
  file.descriptor = OpenDescriptor(ResolvePath(drive, dosPath), O_RDONLY);
  return file;
}

ByteFile OpenByteFileForUpdate(const Drive& drive, std::string_view dosPath) {
  ByteFile file;
  file.descriptor = OpenDescriptor(ResolvePath(drive, dosPath), O_RDWR | O_CREAT);
  return file;
}

// The size is measured before every record of a run, so it takes the host's
// cheapest call for it; every read and write gives its position explicitly,
// so moving the file offset changes nothing.
std::int64_t FileSize(const ByteFile& file) {
  off_t end = ::lseek(file.descriptor.fd, 0, SEEK_END);
  if (end < 0) ThrowErrno(errno);
  return static_cast<std::int64_t>(end);
}

std::string ReadAt(ByteFile& file, std::int64_t position, std::size_t length) {
  std::string bytes(length, '\0');
  bytes.resize(ReadAt(file, position, length, bytes.data()));
  return bytes;
}

std::size_t ReadAt(ByteFile& file, std::int64_t position, std::size_t length, char* out) {
  if (position < 0) throw DosError{kOtherFailure, {}, {}};
  std::int64_t blockEnd = file.blockStart + static_cast<std::int64_t>(file.blockLength);
  bool inBlock = position >= file.blockStart && position + static_cast<std::int64_t>(length) <= blockEnd;
  if (!inBlock) {
    if (file.block.size() < std::max(length, kReadBlockSize)) file.block.resize(std::max(length, kReadBlockSize));
    file.blockStart = position;
    file.blockLength = 0;  // a failed read leaves no stale bytes behind
    file.blockLength = ReadFully(file.descriptor.fd, position, file.block.data(), file.block.size());
  }
  std::size_t from = std::min(static_cast<std::size_t>(position - file.blockStart), file.blockLength);
  std::size_t count = std::min(length, file.blockLength - from);
  std::copy_n(file.block.data() + from, count, out);
  return count;
}

void WriteAt(ByteFile& file, std::int64_t position, std::string_view bytes) {
  file.blockLength = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(file.descriptor.fd, bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(position + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) throw DosError{kDiskFull, {}, {}};
    done += static_cast<std::size_t>(n);
  }
}

void Truncate(ByteFile& file, std::int64_t length) {
  file.blockLength = 0;
  if (::ftruncate(file.descriptor.fd, static_cast<off_t>(length)) != 0) ThrowErrno(errno);
}

void Close(ByteFile& file) { CloseDescriptor(file.descriptor); }

}  // namespace dxtally::host
