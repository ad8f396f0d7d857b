#include "host/drive.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "host/dos_error.h"

namespace dxtally::host {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::vector<std::string_view> SplitDosPath(std::string_view dosPath) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= dosPath.size()) {
    std::size_t end = dosPath.find('\\', start);
    if (end == std::string_view::npos) end = dosPath.size();
    if (end > start) parts.push_back(dosPath.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The entry of `directory` whose name matches `name`: the exact name when it
// exists, else the smallest name that matches ignoring ASCII case (smallest,
// so that the choice does not depend on the order of the directory listing).
std::optional<std::string> FindEntry(const std::string& directory, std::string_view name) {
  std::string exact = directory + "/" + std::string(name);
  struct stat info;
  if (::stat(exact.c_str(), &info) == 0) return std::string(name);
  if (errno == ENOTDIR) throw DosError{kPathNotFound};
  if (errno != ENOENT) ThrowErrno(errno);

  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) ThrowErrno(errno);
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (EqualIgnoringAsciiCase(candidate, name) && (!found || candidate < *found)) {
      found = std::string(candidate);
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string ResolvePath(const Drive& drive, std::string_view dosPath) {
  std::vector<std::string_view> parts = SplitDosPath(dosPath);
  std::string path = drive.root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool last = i + 1 == parts.size();
    std::optional<std::string> entry = FindEntry(path, parts[i]);
    if (!entry) {
      if (!last) throw DosError{kPathNotFound};
      entry = std::string(parts[i]);
    }
    path += "/" + *entry;
    if (!last) {
      struct stat info;
      if (::stat(path.c_str(), &info) != 0) ThrowErrno(errno == ENOENT ? ENOTDIR : errno);
      if (!S_ISDIR(info.st_mode)) throw DosError{kPathNotFound};
    }
  }
  return path;
}

}  // namespace dxtally::host
