#include "history/commands/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace dxtally::history::commands {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) { throw FileError(path, std::strerror(error)); }

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes, unsigned newMode) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") throw FileError(path, "not a file name");
  // A leading dot keeps the half-written file out of directory listings and
  // of globs such as *.html; the rename is what keeps readers from it.
  std::string pattern = directory + "." + name + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = mkstemp(temporary.data());
  if (fd < 0) Fail(path, errno);
  const std::string temporaryPath(temporary.data());
  const auto failAndRemove = [&](int error) {
    close(fd);
    unlink(temporaryPath.c_str());
    Fail(path, error);
  };
  struct stat existing {};
  const mode_t mode =
      stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : static_cast<mode_t>(newMode & 07777);
  if (fchmod(fd, mode) != 0) failAndRemove(errno);
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      failAndRemove(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (fsync(fd) != 0) failAndRemove(errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporaryPath.c_str());
    Fail(path, error);
  }
  if (rename(temporaryPath.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporaryPath.c_str());
    Fail(path, error);
  }
}

}  // namespace dxtally::history::commands
