// The native calls of a POSIX host that replace a file whole: a new file
// made beside the name, synced, and renamed over it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>

#include "host/native.h"
#include "host/native_posix.h"

namespace dxtally::host::posix {
namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::uint64_t kLetterCount = sizeof kNameLetters - 1;

// Six letters for a new name. Not secret: the creation is exclusive, so a
// name another has taken costs only a retry.
std::string SixLetters() {
  static std::uint64_t state = 0;
  if (state == 0) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    state = (static_cast<std::uint64_t>(now.tv_nsec) << 20) ^ static_cast<std::uint64_t>(now.tv_sec) ^
            (static_cast<std::uint64_t>(::getpid()) << 40) ^ 0x9E3779B97F4A7C15ULL;
  }
  std::string letters(6, 'X');
  for (char& letter : letters) {
    // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    letter = kNameLetters[((state * 0x2545F4914F6CDD1DULL) >> 32) % kLetterCount];
  }
  return letters;
}

}  // namespace

NativeStatus CreateBeside(const NativeDirectory& at, const std::string& name, std::uint32_t mode, NativeHandle* handle,
                          std::string* createdName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = "." + name + "." + SixLetters();
    const Where where = WhereOf(at, candidate);
    int fd = -1;
    do {
      fd = ::openat(where.directory, where.name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
      *handle = fd;
      *createdName = std::move(candidate);
      return Ok();
    }
    if (errno != EEXIST) return FromErrno();
  }
  return FromErrno(EEXIST);
}

NativeStatus SetPermissions(NativeHandle handle, std::uint32_t bits) {
  if (::fchmod(Fd(handle), static_cast<mode_t>(bits & 0777)) != 0) return FromErrno();
  return Ok();
}

NativeStatus Sync(NativeHandle handle) {
  if (::fsync(Fd(handle)) != 0) return FromErrno();
  return Ok();
}

NativeStatus Rename(const NativeDirectory& at, const std::string& from, const std::string& to) {
  const Where source = WhereOf(at, from);
  const Where target = WhereOf(at, to);
  if (::renameat(source.directory, source.name.c_str(), target.directory, target.name.c_str()) != 0) {
    return FromErrno();
  }
  return Ok();
}

NativeStatus Remove(const NativeDirectory& at, const std::string& name) {
  const Where where = WhereOf(at, name);
  if (::unlinkat(where.directory, where.name.c_str(), 0) != 0) return FromErrno();
  return Ok();
}

NativeStatus SyncDirectory(const NativeDirectory& at) {
  // A descriptor held for searching only cannot be synced: the directory is
  // opened for reading through it.
  const Where where = WhereOf(at, ".");
  int fd = OpenRetrying(where.directory, where.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno();
  NativeStatus status = Ok();
  // Some file systems sync no directory at all; their renames are as safe as
  // they can make them.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) status = FromErrno();
  ::close(fd);
  return status;
}

NativeStatus MayWrite(const NativeDirectory& at, const std::string& name, bool* writable) {
  const Where where = WhereOf(at, name);
  if (::faccessat(where.directory, where.name.c_str(), W_OK, AT_EACCESS) == 0) {
    *writable = true;
    return Ok();
  }
  const int err = errno;
  // A read-only file system is its own failure (70), not a refusal of the file.
  if (err != EACCES && err != EPERM) return FromErrno(err);
  *writable = false;
  return Ok();
}

}  // namespace dxtally::host::posix
