// The process around a run on a POSIX host: its rights, standard
// descriptors, signals, console and clock, and the drive directory it is
// given.

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <string_view>

#include "base/dos_error.h"
#include "host/native.h"
#include "host/native_posix.h"
#include "host/process.h"

namespace dxtally::host {

NativeStatus posix::TakeOwnerRights(NativeHandle directory, bool* keptSuperuser) {
  *keptSuperuser = false;
  if (::geteuid() != 0) return posix::Ok();
  struct stat st {};
  if (::fstat(Fd(directory), &st) != 0) return posix::FromErrno();
  if (st.st_uid == 0) {
    *keptSuperuser = true;
    return posix::Ok();
  }
  // The groups first, while the process may still change them.
  if (::setgroups(0, nullptr) != 0 || ::setgid(st.st_gid) != 0 || ::setuid(st.st_uid) != 0) return posix::FromErrno();
  return posix::Ok();
}

LocalTime ReadLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  ::localtime_r(&now, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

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

bool WriteConsole(int stream, std::string_view bytes) { return posix::WriteAll(stream, bytes.data(), bytes.size()); }

const char* DriveDirectoryProblem(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return "no such directory";
    if (errno == ENOTDIR) return "not a directory";
    if (errno == ENAMETOOLONG) return "name too long";
    if (errno == ELOOP) return "too many levels of symbolic links";
    return "access denied";
  }
  if (!S_ISDIR(info.st_mode)) return "not a directory";
  if (::access(path.c_str(), X_OK) != 0) return "access denied";
  return nullptr;
}

}  // namespace dxtally::host
