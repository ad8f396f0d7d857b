// The native calls on files and directories of a POSIX host.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/dos_error.h"
#include "host/native.h"
#include "host/native_posix.h"

namespace dxtally::host {
namespace posix {

NativeStatus Ok() { return {}; }

NativeStatus Refused(const char* reason) { return {base::kAccessDenied, reason}; }

// Values this platform lacks are left out.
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

int OpenRetrying(int directory, const char* name, int flags) {
  int fd = -1;
  do {
    fd = ::openat(directory, name, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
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

namespace {

// Why an opening of `where` failed with `err`, where what stands there is the
// reason: a symbolic link under O_NOFOLLOW gives ELOOP, a FIFO or socket with
// no reader ENXIO.
NativeStatus OpeningFailure(const Where& where, int err) {
  struct stat info {};
  if (err == ENOENT) {
    // Missing: the file (53), or a directory on its way (76).
    std::size_t slash = where.name.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : where.name.substr(0, slash);
    if (::fstatat(where.directory, directory.c_str(), &info, 0) != 0 || !S_ISDIR(info.st_mode)) {
      return {base::kPathNotFound, nullptr};
    }
    return {base::kFileNotFound, nullptr};
  }
  if ((err == ELOOP || err == ENXIO || err == EWOULDBLOCK || err == EISDIR) &&
      ::fstatat(where.directory, where.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(info.st_mode)) return Refused(kRefusedSymbolicLink);
    if (!S_ISREG(info.st_mode)) return Refused(kRefusedNotRegular);
  }
  return FromErrno(err);
}

NativeStatus CheckKind(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return Refused(kRefusedSymbolicLink);
  if (!S_ISREG(info.st_mode)) return Refused(kRefusedNotRegular);
  return Ok();
}

int AccessFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kReadNoLink: return O_RDONLY;
    case OpenMode::kUpdate: return O_RDWR;
    case OpenMode::kWrite: return O_WRONLY;
  }
  return O_RDONLY;
}

bool IsReading(OpenMode mode) { return mode == OpenMode::kRead || mode == OpenMode::kReadNoLink; }

#ifdef O_PATH
// Whether /proc/self/fd reopens a descriptor here; without /proc, openings
// fall back to a non-blocking opening after a look at the name.
bool CanReopen() {
  static const bool kCanReopen = ::access("/proc/self/fd", X_OK) == 0;
  return kCanReopen;
}

// The opening through a descriptor that neither blocks nor acts on a device:
// only a regular file found there is opened for reading or writing, by
// reopening that very descriptor. A missing file for writing is created with
// O_EXCL, so the creation makes a new regular file or fails.
NativeStatus OpenThroughPath(const Where& where, OpenMode mode, NativeHandle* handle) {
  const int follow = mode == OpenMode::kRead ? 0 : O_NOFOLLOW;
  for (int attempt = 0; attempt < 8; ++attempt) {
    int looked = OpenRetrying(where.directory, where.name.c_str(), O_PATH | O_CLOEXEC | follow);
    if (looked < 0) {
      int err = errno;
      if (err != ENOENT || IsReading(mode)) return OpeningFailure(where, err);
      int created = OpenRetrying(where.directory, where.name.c_str(),
                                 AccessFlags(mode) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
      if (created >= 0) {
        *handle = created;
        return Ok();
      }
      if (errno == EEXIST) continue;  // made by another meanwhile: look again
      return OpeningFailure(where, errno);
    }
    struct stat info {};
    if (::fstat(looked, &info) != 0) {
      NativeStatus status = FromErrno();
      ::close(looked);
      return status;
    }
    if (NativeStatus status = CheckKind(info); status.number != 0) {
      ::close(looked);
      return status;
    }
    // No O_NONBLOCK: an opening waits for a lease to be broken, as the
    // kernel bounds it.
    const std::string self = "/proc/self/fd/" + std::to_string(looked);
    int fd = OpenRetrying(AT_FDCWD, self.c_str(), AccessFlags(mode) | O_CLOEXEC | O_NOCTTY);
    int err = errno;
    ::close(looked);
    if (fd < 0) return FromErrno(err);
    *handle = fd;
    return Ok();
  }
  return FromErrno(EEXIST);
}
#endif

// The opening where no descriptor can be reopened: a look at the name first,
// then a non-blocking opening, checked again on what was opened.
NativeStatus OpenLookingFirst(const Where& where, OpenMode mode, NativeHandle* handle) {
  struct stat before {};
  if (::fstatat(where.directory, where.name.c_str(), &before, mode == OpenMode::kRead ? 0 : AT_SYMLINK_NOFOLLOW) == 0) {
    if (NativeStatus status = CheckKind(before); status.number != 0) return status;
  }
  int flags = AccessFlags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (mode != OpenMode::kRead) flags |= O_NOFOLLOW;
  if (!IsReading(mode)) flags |= O_CREAT;
  int fd = OpenRetrying(where.directory, where.name.c_str(), flags);
  if (fd < 0) return OpeningFailure(where, errno);
  struct stat info {};
  NativeStatus status = ::fstat(fd, &info) != 0 ? FromErrno() : CheckKind(info);
  // Waiting is allowed again once the file is known to be a regular one.
  if (status.number == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) status = FromErrno();
  if (status.number != 0) {
    ::close(fd);
    return status;
  }
  *handle = fd;
  return Ok();
}

NativeStatus Open(const NativeDirectory& at, const std::string& name, OpenMode mode, NativeHandle* handle) {
  const Where where = WhereOf(at, name);
#ifdef O_PATH
  if (CanReopen()) return OpenThroughPath(where, mode, handle);
#endif
  return OpenLookingFirst(where, mode, handle);
}

NativeStatus OpenDirectory(const NativeDirectory& at, const std::string& name, NativeHandle* directory) {
  const Where where = WhereOf(at, name);
  // O_NOFOLLOW acts on the last name only: "." (the root, "DIR/.") is reached
  // through whatever links its path holds.
#ifdef O_PATH
  // Held for searching only: a directory the run may search but not read is
  // still held.
  int fd = OpenRetrying(where.directory, where.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#else
  int fd = OpenRetrying(where.directory, where.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#endif
  if (fd < 0) {
    int err = errno;
    struct stat info {};
    if ((err == ENOTDIR || err == ELOOP) &&
        ::fstatat(where.directory, where.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
      return Refused(kRefusedSymbolicLink);
    }
    if (err == ENOENT || err == ENOTDIR) return {base::kPathNotFound, nullptr};
    return FromErrno(err);
  }
  *directory = fd;
  return Ok();
}

void Describe(const struct stat& st, NodeInfo* info) {
  info->kind = S_ISREG(st.st_mode) ? NodeKind::kRegular : S_ISDIR(st.st_mode) ? NodeKind::kDirectory : NodeKind::kOther;
  info->linkCount = static_cast<std::uint64_t>(st.st_nlink);
  info->volume = static_cast<std::uint64_t>(st.st_dev);
  info->fileId = static_cast<std::uint64_t>(st.st_ino);
  // A sticky bit keeps others from renaming what they do not own, but not
  // from putting new names in: no excuse for a directory the run relies on.
  info->writableByOthers = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  info->permissionBits = static_cast<std::uint32_t>(st.st_mode & 0777);
  info->ownedByProcess = st.st_uid == ::geteuid();
}

NativeStatus Identify(NativeHandle handle, NodeInfo* info) {
  struct stat st {};
  if (::fstat(Fd(handle), &st) != 0) return FromErrno();
  *info = NodeInfo{};
  Describe(st, info);
  return Ok();
}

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

NativeStatus Inspect(const NativeDirectory& at, const std::string& name, NodeInfo* info) {
  const Where where = WhereOf(at, name);
  struct stat st {};
  *info = NodeInfo{};
  // The name itself first; only a link costs a second look, at what it
  // leads to.
  if (::fstatat(where.directory, where.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    int err = errno;
    return err == ENOENT ? Ok() : FromErrno(err);
  }
  if (!S_ISLNK(st.st_mode)) {
    Describe(st, info);
    return Ok();
  }
  if (::fstatat(where.directory, where.name.c_str(), &st, 0) != 0) {
    int err = errno;
    if (err != ENOENT) return FromErrno(err);
    info->kind = NodeKind::kOther;  // a link that leads nowhere
  } else {
    Describe(st, info);
  }
  info->symbolicLink = true;
  return Ok();
}

NativeStatus ListDirectory(const NativeDirectory& at, const std::string& name, std::vector<std::string>* names) {
  const Where where = WhereOf(at, name);
  int fd = OpenRetrying(where.directory, where.name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FromErrno();
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    NativeStatus status = FromErrno();
    ::close(fd);
    return status;
  }
  names->clear();
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (entryName != "." && entryName != "..") names->emplace_back(entryName);
  }
  int err = errno;
  ::closedir(dir);
  if (err != 0) return FromErrno(err);
  return Ok();
}

constexpr Native kPosixNative = {
    .open = Open,
    .openDirectory = OpenDirectory,
    .close = Close,
    .identify = Identify,
    .readAt = ReadAt,
    .writeAt = WriteAt,
    .append = Append,
    .size = Size,
    .cut = Cut,
    .inspect = Inspect,
    .listDirectory = ListDirectory,
    .lockDrive = LockDrive,
    .unlockDrive = UnlockDrive,
    .takeOwnerRights = TakeOwnerRights,
    .createBeside = CreateBeside,
    .setPermissions = SetPermissions,
    .sync = Sync,
    .rename = Rename,
    .remove = Remove,
    .syncDirectory = SyncDirectory,
    .mayWrite = MayWrite,
    .standardInput = StandardInput,
    .readNext = ReadNext,
    .waitForInput = WaitForInput,
    .modifiedTime = ModifiedTime,
};

}  // namespace
}  // namespace posix

base::ErrorNumber ErrorNumberOfErrno(int err) { return posix::FromErrno(err).number; }

const Native& HostNative() { return posix::kPosixNative; }

}  // namespace dxtally::host
