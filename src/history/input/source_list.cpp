#include "history/input/source_list.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/dos_error.h"
#include "host/drive.h"
#include "host/source_file.h"

namespace dxtally::history::input {
namespace {

// The digits at the start of a name as a number, for ordering "9.dat"
// before "10.dat"; names without digits order after, by name.
long long NumberOf(std::string_view name) {
  long long value = 0;
  bool any = false;
  for (const char c : name) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    any = true;
  }
  return any ? value : -1;
}

struct TreeFile {
  std::string year;  // the directory beneath the tree's root, or ""
  std::string name;
  std::string path;
  std::string unlisted;  // why the directory `path` could not be listed
};

bool DateOrder(const TreeFile& a, const TreeFile& b) {
  if (a.year != b.year) {
    const long long numberA = NumberOf(a.year);
    const long long numberB = NumberOf(b.year);
    if (numberA != numberB) return numberA < numberB;
    return a.year < b.year;
  }
  const long long dayA = NumberOf(a.name);
  const long long dayB = NumberOf(b.name);
  if (dayA != dayB) return dayA < dayB;
  return a.path < b.path;
}

// The directories walked so far, by identity: a link back up the tree is
// walked once.
using Walked = std::set<std::pair<std::uint64_t, std::uint64_t>>;

void Walk(const host::Native& native, const std::string& directory, const std::string& year, Walked& walked,
          std::vector<TreeFile>& found) {
  std::vector<std::string> names;
  try {
    names = host::NamesInDirectory(native, directory);
  } catch (const base::Failure& error) {
    // Named in its place in the tree's order, the other days read.
    const std::size_t slash = directory.rfind('/');
    found.push_back(
        {year, slash == std::string::npos ? directory : directory.substr(slash + 1), directory, error.reason});
    return;
  }
  for (const std::string& name : names) {
    std::string path = directory;
    path.append("/").append(name);
    const host::PathFacts facts = host::DescribePath(native, path);
    const host::PathKind kind = facts.kind;
    if (kind == host::PathKind::kDirectory) {
      if (walked.insert({facts.volume, facts.fileId}).second) Walk(native, path, name, walked, found);
    } else if (kind == host::PathKind::kFile && name.size() > 4 && name.ends_with(".dat")) {
      found.push_back({year, name, path, {}});
    }
  }
}

// Whether a SOURCE stands for a spots tree. One that cannot even be looked
// at is taken as a file, whose read then names why.
bool IsDirectory(const host::Native& native, const std::string& path) {
  try {
    return host::KindOfPath(native, path) == host::PathKind::kDirectory;
  } catch (const base::Failure&) {
    return false;
  }
}

}  // namespace

void CheckListed(const GivenSource& source) {
  if (!source.unlisted.empty()) throw base::Failure{source.path, source.unlisted};
}

std::vector<GivenSource> SpotsTreeFiles(const host::Native& native, const std::string& directory) {
  std::vector<TreeFile> found;
  const std::string root =
      directory.size() > 1 && directory.ends_with('/') ? directory.substr(0, directory.size() - 1) : directory;
  const host::PathFacts top = host::DescribePath(native, root);
  Walked walked{{top.volume, top.fileId}};
  Walk(native, root, "", walked, found);
  std::sort(found.begin(), found.end(), DateOrder);
  std::vector<GivenSource> files;
  files.reserve(found.size());
  for (TreeFile& file : found)
    files.push_back({std::move(file.path), SourceFormat::kDxSpider, std::move(file.unlisted)});
  return files;
}

std::string NodeDatabasePath(const host::Native& native, const std::string& root) {
  host::Drive drive;
  drive.root = root;
  drive.native = &native;
  try {
    return host::ResolvePath(drive, "\\packclus\\dx.dat").hostPath;
  } catch (const base::DosError&) {
    throw base::Failure{root + "/packclus/dx.dat", "path not found"};
  }
}

std::vector<GivenSource> ListSources(const host::Native& native, const std::optional<std::string>& drive,
                                     const std::vector<std::string>& sources, std::optional<SourceFormat> format) {
  std::vector<GivenSource> given;
  if (drive) given.push_back({NodeDatabasePath(native, *drive), SourceFormat::kNodeDatabase, {}});
  for (const std::string& source : sources) {
    if (source != host::kStandardInputName && IsDirectory(native, source)) {
      for (GivenSource& file : SpotsTreeFiles(native, source)) given.push_back(std::move(file));
    } else {
      given.push_back({source, format, {}});
    }
  }
  return given;
}

}  // namespace dxtally::history::input
