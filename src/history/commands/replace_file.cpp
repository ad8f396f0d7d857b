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

// A temporary file beside `path`, open, empty and of its final mode.
struct Temporary {
  int fd = -1;
  std::string path;
};

Temporary MakeTemporary(const std::string& path, unsigned newMode) {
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
  Temporary made{fd, std::string(temporary.data())};
  if (fchmod(fd, static_cast<mode_t>(ModeOfReplacement(path, newMode))) != 0) {
    const int error = errno;
    close(fd);
    unlink(made.path.c_str());
    Fail(path, error);
  }
  return made;
}

// Flushes and closes the temporary file and renames it onto path.
void Finish(const std::string& path, const Temporary& temporary) {
  if (fsync(temporary.fd) != 0) {
    const int error = errno;
    close(temporary.fd);
    unlink(temporary.path.c_str());
    Fail(path, error);
  }
  if (close(temporary.fd) != 0 || rename(temporary.path.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.path.c_str());
    Fail(path, error);
  }
}

}  // namespace

unsigned ModeOfReplacement(const std::string& path, unsigned newMode) {
  struct stat existing {};
  // The name itself, not what a link names. Only the permissions: a set-id
  // bit means nothing on the files written here.
  if (lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 0777;
  return newMode & 0777;
}

void ReplaceFile(const std::string& path, std::string_view bytes, unsigned newMode) {
  const Temporary temporary = MakeTemporary(path, newMode);
  while (!bytes.empty()) {
    const ssize_t written = write(temporary.fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      close(temporary.fd);
      unlink(temporary.path.c_str());
      Fail(path, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  Finish(path, temporary);
}

void ReplaceFileBy(const std::string& path, const std::function<void(const std::string& temporaryPath)>& fill,
                   unsigned newMode) {
  const Temporary temporary = MakeTemporary(path, newMode);
  try {
    fill(temporary.path);
  } catch (...) {
    close(temporary.fd);
    unlink(temporary.path.c_str());
    throw;
  }
  // What `fill` wrote through its own descriptors is flushed through this
  // one: fsync flushes the file, whichever descriptor wrote it.
  Finish(path, temporary);
}

}  // namespace dxtally::history::commands
