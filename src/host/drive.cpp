#include "host/drive.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "host/errno_map.h"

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

// The smallest name in `directory` that matches `name` ignoring ASCII case
// (smallest, so that the choice does not depend on the order of the listing).
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name) {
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
    const bool last = i + 1 == parts.size();
    std::string candidate = path + "/" + std::string(parts[i]);
    struct stat info;
    bool exists = ::stat(candidate.c_str(), &info) == 0;
    if (!exists) {
      if (errno == ENOTDIR) throw DosError{kPathNotFound, {}, {}};
      if (errno != ENOENT) ThrowErrno(errno);
      if (std::optional<std::string> entry = FindIgnoringCase(path, parts[i])) {
        candidate = path + "/" + *entry;
        exists = ::stat(candidate.c_str(), &info) == 0;
      }
    }
    if (last) return candidate;  // a missing file keeps the name as written
    if (!exists || !S_ISDIR(info.st_mode)) throw DosError{kPathNotFound, {}, {}};
    path = std::move(candidate);
  }
  return path;
}

}  // namespace dxtally::host
