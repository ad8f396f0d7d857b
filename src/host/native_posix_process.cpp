// The process around a run on a POSIX host: its rights, standard
// descriptors, signals, console and clock, and the drive directory it is
// given.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "base/dos_error.h"
#include "host/environment.h"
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
  // The owner's own primary group, as the user database gives it, not the
  // directory's: a drive given to its user by `chown -R sysop` keeps group
  // root, which would lend the run root's group rights. An owner the
  // database does not know gets the directory's group only where that is
  // not root's.
  gid_t group = st.st_gid;
  passwd entry{};
  passwd* found = nullptr;
  std::string buffer(16384, '\0');
  if (::getpwuid_r(st.st_uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    group = found->pw_gid;
  } else if (group == 0) {
    return posix::FromErrno(EACCES);
  }
  // The groups first, while the process may still change them.
  if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(st.st_uid) != 0) return posix::FromErrno();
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

std::string ReplaceWithInstalledProgram(std::string_view program, char** argv) {
  std::string self(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  if (length > 0 && static_cast<std::size_t>(length) < self.size()) {
    self.resize(static_cast<std::size_t>(length));
  } else if (argv[0] != nullptr && std::string_view(argv[0]).find('/') != std::string_view::npos) {
    self = argv[0];
  } else if (const std::optional<std::string> found = argv[0] != nullptr ? FindOnSearchPath(argv[0]) : std::nullopt) {
    // Started by a bare name, as a shell finds it on PATH.
    self = *found;
  } else {
    return "cannot find where this program is installed";
  }
  const std::string directory = self.substr(0, self.rfind('/') + 1);
  int error = ENOENT;
  for (const std::string& candidate :
       {directory + std::string(program), directory + "../libexec/dxtally/" + std::string(program)}) {
    ::execv(candidate.c_str(), argv);
    // A candidate that is missing lets the next one be tried; any other
    // failure is the one to tell.
    if (errno != ENOENT) {
      error = errno;
      break;
    }
  }
  return std::string(program) + ": " + std::strerror(error);
}

}  // namespace dxtally::host
