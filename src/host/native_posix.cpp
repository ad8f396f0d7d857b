// The native calls on a POSIX host.

#include "host/native_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "base/dos_error.h"
#include "host/native.h"
#include "host/process.h"

namespace dxtally::host {
namespace {

NativeStatus Ok() { return {}; }

NativeStatus Refused(const char* reason) { return {base::kAccessDenied, reason}; }

// errno values onto the tool's error numbers; values this platform lacks are
// left out.
NativeStatus FromErrno(int err) {
  switch (err) {
    case ENOENT: return {base::kFileNotFound, nullptr};
    case ENOTDIR: return {base::kPathNotFound, nullptr};
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case ELOOP: return {base::kAccessDenied, nullptr};
    case EMFILE:
    case ENFILE: return {base::kTooManyFiles, nullptr};
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG: return {base::kDiskFull, nullptr};
    case EROFS: return {base::kWriteProtected, nullptr};
    case ENXIO:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENODEV: return {base::kDriveNotReady, nullptr};
#ifdef EMEDIUMTYPE
    case EMEDIUMTYPE: return {base::kMediaError, nullptr};
#endif
    case EIO: return {base::kDeviceIoError, nullptr};
    case ENOMEM: return {base::kOutOfMemory, nullptr};
    default: return {base::kOtherFailure, std::strerror(err)};
  }
}

NativeStatus FromErrno() { return FromErrno(errno); }

}  // namespace

int ErrorNumberOfErrno(int err) { return FromErrno(err).error; }

namespace {

// Why an opening of `path` failed with `err`, where what stands there is the
// reason: a symbolic link under O_NOFOLLOW gives ELOOP, a FIFO or socket with
// no reader ENXIO.
NativeStatus OpeningFailure(const std::string& path, int err) {
  struct stat info {};
  if (err == ENOENT) {
    // Missing: the file (53), or a directory on its way (76).
    std::size_t slash = path.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {base::kPathNotFound, nullptr};
    return {base::kFileNotFound, nullptr};
  }
  if ((err == ELOOP || err == ENXIO || err == EWOULDBLOCK || err == EISDIR) && ::lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) return Refused(kRefusedSymbolicLink);
    if (!S_ISREG(info.st_mode)) return Refused(kRefusedNotRegular);
  }
  return FromErrno(err);
}

// The checks on what was opened, then the cut: nothing is cut before they
// pass.
NativeStatus CheckOpened(int fd, OpenMode mode) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return FromErrno();
  if (!S_ISREG(info.st_mode)) return Refused(kRefusedNotRegular);
  if (mode != OpenMode::kRead && info.st_nlink != 1) return Refused(kRefusedHardLinks);
  // Waiting is allowed again once the file is known to be a regular one.
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return FromErrno();
  if (mode == OpenMode::kCreateOrCut && ::ftruncate(fd, 0) != 0) return FromErrno();
  return Ok();
}

NativeStatus Open(const std::string& path, OpenMode mode, NativeHandle* handle) {
  // A device, FIFO, socket or directory is refused before it is opened at
  // all: opening some devices has effects of their own. The check on the opened file below is
  // the one that counts, since the path can change in between.
  struct stat before {};
  int looked = mode == OpenMode::kRead ? ::stat(path.c_str(), &before) : ::lstat(path.c_str(), &before);
  if (looked == 0) {
    if (S_ISLNK(before.st_mode)) return Refused(kRefusedSymbolicLink);
    if (!S_ISREG(before.st_mode)) return Refused(kRefusedNotRegular);
  }

  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (mode) {
    case OpenMode::kRead: flags |= O_RDONLY; break;
    case OpenMode::kUpdate: flags |= O_RDWR | O_CREAT | O_NOFOLLOW; break;
    case OpenMode::kCreateOrCut: flags |= O_WRONLY | O_CREAT | O_NOFOLLOW; break;
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OpeningFailure(path, errno);

  NativeStatus status = CheckOpened(fd, mode);
  if (status.error != 0) {
    ::close(fd);
    return status;
  }
  *handle = fd;
  return Ok();
}

int Fd(NativeHandle handle) { return static_cast<int>(handle); }

NativeStatus Close(NativeHandle handle) {
  // After EINTR the descriptor is gone on Linux; retrying could close another.
  if (::close(Fd(handle)) != 0 && errno != EINTR) return FromErrno();
  return Ok();
}

NativeStatus ReadAt(NativeHandle handle, std::int64_t position, char* out, std::size_t length, std::size_t* got) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n =
        ::pread(Fd(handle), out + done, length - done, static_cast<off_t>(position + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno();
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  *got = done;
  return Ok();
}

NativeStatus WriteAt(NativeHandle handle, std::int64_t position, const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::pwrite(Fd(handle), bytes + done, length - done,
                         static_cast<off_t>(position + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno();
    }
    if (n == 0) return {base::kDiskFull, nullptr};
    done += static_cast<std::size_t>(n);
  }
  return Ok();
}

// Writes all bytes to a descriptor at its position; false with errno set.
bool WriteAll(int fd, const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, bytes + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

NativeStatus Append(NativeHandle handle, const char* bytes, std::size_t length) {
  if (!WriteAll(Fd(handle), bytes, length)) return FromErrno();
  return Ok();
}

// The size is measured before every record of a run, so it takes the
// cheapest call that gives it. Moving the handle's position changes nothing:
// byte files read and write at explicit positions, and a text file is only
// ever appended to.
NativeStatus Size(NativeHandle handle, std::int64_t* size) {
  off_t end = ::lseek(Fd(handle), 0, SEEK_END);
  if (end < 0) return FromErrno();
  *size = static_cast<std::int64_t>(end);
  return Ok();
}

NativeStatus Cut(NativeHandle handle, std::int64_t length) {
  if (::ftruncate(Fd(handle), static_cast<off_t>(length)) != 0) return FromErrno();
  return Ok();
}

NativeStatus Inspect(const std::string& path, NodeInfo* info) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int err = errno;
    if (err != ENOENT) return FromErrno(err);
    *info = NodeInfo{};
    if (::lstat(path.c_str(), &st) == 0) info->kind = NodeKind::kOther;  // a link that leads nowhere
    return Ok();
  }
  info->kind = S_ISREG(st.st_mode) ? NodeKind::kRegular : S_ISDIR(st.st_mode) ? NodeKind::kDirectory : NodeKind::kOther;
  info->linkCount = static_cast<std::uint64_t>(st.st_nlink);
  info->volume = static_cast<std::uint64_t>(st.st_dev);
  info->fileId = static_cast<std::uint64_t>(st.st_ino);
  return Ok();
}

NativeStatus ListDirectory(const std::string& path, std::vector<std::string>* names) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return FromErrno();
  names->clear();
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  int err = errno;
  ::closedir(dir);
  if (err != 0) return FromErrno(err);
  return Ok();
}

std::int64_t MonotonicMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

NativeStatus LockDrive(const std::string& directory, int timeoutMilliseconds, NativeHandle* lock) {
  *lock = kNoHandle;
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Ok();  // no directory to lock: the run goes on without
  const std::int64_t deadline = MonotonicMilliseconds() + timeoutMilliseconds;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      *lock = fd;
      return Ok();
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // The file system cannot lock (ENOLCK, EOPNOTSUPP, EINVAL): go on without.
      ::close(fd);
      return Ok();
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

LocalTime ReadLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::localtime_r(&now, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

constexpr Native kPosixNative = {
    Open, Close, ReadAt, WriteAt, Append, Size, Cut, Inspect, ListDirectory, LockDrive, UnlockDrive, ReadLocalTime,
};

}  // namespace

const Native& HostNative() { return kPosixNative; }

void PrepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // open() takes the lowest free descriptor, which is this one.
      if (::open("/dev/null", O_RDWR) < 0) ::_exit(base::kOtherFailure);
    }
  }
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

bool WriteConsole(int stream, std::string_view bytes) { return WriteAll(stream, bytes.data(), bytes.size()); }

const char* DriveDirectoryProblem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return "no such directory";
    if (errno == ENOTDIR) return "not a directory";
    return "access denied";
  }
  if (!S_ISDIR(info.st_mode)) return "not a directory";
  if (::access(path.c_str(), X_OK) != 0) return "access denied";
  return nullptr;
}

}  // namespace dxtally::host
