// The drive lock of a POSIX host: flock on the held node directory.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "host/native.h"
#include "host/native_posix.h"

namespace dxtally::host::posix {
namespace {

std::int64_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Errors of flock that say the file system cannot lock at all.
bool CannotLock(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

}  // namespace

NativeStatus LockDrive(const NativeDirectory& directory, int timeoutMilliseconds, NativeHandle* lock) {
  *lock = kNoHandle;
  // The lock is taken on an opening of the held directory itself, which a
  // descriptor held for searching only cannot carry.
  const Where where = WhereOf(directory, ".");
  int fd = OpenRetrying(where.directory, where.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno();
  const std::int64_t deadline = MonotonicMilliseconds() + timeoutMilliseconds;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      *lock = fd;
      return Ok();
    }
    int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) {
      ::close(fd);
      return CannotLock(err) ? Ok() : FromErrno(err);
    }
    if (MonotonicMilliseconds() >= deadline) {
      ::close(fd);
      return Refused(kRefusedDriveHeld);
    }
    timespec pause{0, 10'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

void UnlockDrive(NativeHandle lock) {
  if (lock != kNoHandle) ::close(Fd(lock));  // closing the descriptor releases the flock
}

}  // namespace dxtally::host::posix
