#include "host/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/errno_map.h"

namespace dxtally::host {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd >= 0) ::close(fd);
}

Descriptor OpenDescriptor(const std::string& path, int flags) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) ThrowErrno(errno);
  Descriptor descriptor(fd);
  struct stat info;
  if (::fstat(fd, &info) != 0) ThrowErrno(errno);
  if (S_ISDIR(info.st_mode)) throw DosError{kAccessDenied, {}, {}};
  return descriptor;
}

void CloseDescriptor(Descriptor& descriptor) {
  if (descriptor.fd < 0) return;
  int fd = descriptor.fd;
  descriptor.fd = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

}  // namespace dxtally::host
