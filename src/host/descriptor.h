#pragma once

#include <string>

namespace dxtally::host {

// An open host file descriptor that is closed when it goes out of scope.
struct Descriptor {
  int fd = -1;

  Descriptor() = default;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(Descriptor&& other) noexcept : fd(other.fd) { other.fd = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
};

// Opens a host path with open(2) flags. A directory is refused with 75 even
// where the host would open it. Throws DosError.
Descriptor OpenDescriptor(const std::string& path, int flags);

// Closes the descriptor and reports a failed close. Throws DosError.
void CloseDescriptor(Descriptor& descriptor);

}  // namespace dxtally::host
