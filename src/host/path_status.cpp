/*
 * Answers two questions about a path, what stands there and whether an empty file can be put
 * there, without throwing: failures come back in the returned value.
 */
#include "host/path_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#ifndef _WIN32
#include <unistd.h>
#else
#include <io.h>
#endif

namespace dxtally::host {

PathStatus StatusOfPath(const std::string& path, bool followLinks) {
  struct stat info {};
#ifdef _WIN32
  static_cast<void>(followLinks);
  const int result = ::stat(path.c_str(), &info);
#else
  const int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
#endif
  PathStatus status;
  if (result != 0) {
    // Any other errno, such as ENOENT or ENOTDIR, counts as missing; size, user and group then
    // keep their zero defaults.
    status.kind = errno == EACCES || errno == EPERM ? PathStatus::Kind::kNotAllowed : PathStatus::Kind::kMissing;
    return status;
  }
  if (S_ISREG(info.st_mode)) {
    status.kind = PathStatus::Kind::kFile;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = PathStatus::Kind::kDirectory;
  } else {
    status.kind = PathStatus::Kind::kOther;
  }
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.user = static_cast<std::uint32_t>(info.st_uid);
  status.group = static_cast<std::uint32_t>(info.st_gid);
  return status;
}

std::error_code MakeEmptyFileIfMissing(const std::string& path) {
  // O_EXCL makes the check and the creation one step, so a file that another process makes
  // meanwhile is neither opened nor cut.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return errno == EEXIST ? std::error_code{} : std::error_code(errno, std::generic_category());
  ::close(fd);
  return {};
}

}  // namespace dxtally::host
