// The native calls the history reads its sources with on a POSIX host:
// standard input, which is read at its own position and waited on, and a
// file's modification time.

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/native.h"
#include "host/native_posix.h"

namespace dxtally::host::posix {

NativeStatus StandardInput(NativeHandle* handle) {
  *handle = STDIN_FILENO;
  return Ok();
}

NativeStatus ReadNext(NativeHandle handle, char* out, std::size_t length, std::size_t* got) {
  while (true) {
    const ssize_t n = ::read(Fd(handle), out, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FromErrno();
    *got = static_cast<std::size_t>(n);
    return Ok();
  }
}

NativeStatus WaitForInput(NativeHandle handle, int timeoutMilliseconds, bool* ready) {
  pollfd wanted{Fd(handle), POLLIN, 0};
  const int found = ::poll(&wanted, 1, timeoutMilliseconds);
  if (found < 0 && errno != EINTR) return FromErrno();
  // An interrupted wait counts as time run out: the caller asks again.
  *ready = found > 0;
  return Ok();
}

NativeStatus ModifiedTime(NativeHandle handle, std::int64_t* seconds) {
  struct stat st {};
  if (::fstat(Fd(handle), &st) != 0) return FromErrno();
  *seconds = static_cast<std::int64_t>(st.st_mtime);
  return Ok();
}

}  // namespace dxtally::host::posix
