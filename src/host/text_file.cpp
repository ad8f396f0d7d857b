#include "host/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/errno_map.h"

namespace dxtally::host {
namespace {

constexpr std::size_t kWriteBlockSize = 64 * 1024;

// Writes all bytes; returns 0 or the errno of the failure (ENOSPC for a write
// that the host cut short without saying why).
int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

TextFile::TextFile(Descriptor d) : descriptor(std::move(d)) { pending.reserve(kWriteBlockSize); }

TextFile::~TextFile() {
  if (descriptor.fd >= 0 && !pending.empty()) WriteAll(descriptor.fd, pending);
}

TextFile CreateTextFile(const Drive& drive, std::string_view dosPath) {
  return TextFile(OpenDescriptor(ResolvePath(drive, dosPath), O_WRONLY | O_CREAT | O_TRUNC));
}

void Append(TextFile& file, std::string_view bytes) {
  file.pending.append(bytes);
  if (file.pending.size() >= kWriteBlockSize) Flush(file);
}

void Flush(TextFile& file) {
  int err = WriteAll(file.descriptor.fd, file.pending);
  // What failed to go out is dropped too: it is never written twice.
  file.pending.clear();
  if (err != 0) ThrowErrno(err);
}

void Close(TextFile& file) {
  Flush(file);
  CloseDescriptor(file.descriptor);
}

}  // namespace dxtally::host
