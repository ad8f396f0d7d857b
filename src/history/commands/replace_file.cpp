#include "history/commands/replace_file.h"

#include "base/dos_error.h"
#include "host/drive.h"
#include "host/replacement.h"
#include "host/source_file.h"

namespace dxtally::history::commands {
namespace {

// The words of a failed replacement, as the history says them.
std::string ReasonOf(const base::DosError& error) {
  switch (error.number) {
    case base::kDiskFull: return "No space left on device";
    case base::kWriteProtected: return "Read-only file system";
    default: return host::SourceReason({error.number, error.reason.empty() ? nullptr : error.reason.c_str()});
  }
}

// The directory of `path` and its last name.
struct Place {
  std::string directory;
  std::string name;
};

Place PlaceOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  Place place;
  place.directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (place.name.empty() || place.name == "." || place.name == "..") throw base::Failure{path, "not a file name"};
  return place;
}

// Replaces `path` by a new file that `fill` writes, through the host's one
// way of replacing a file whole. Every failure names `path`.
void Replace(const std::string& path, unsigned newMode, const host::Native& native,
             const std::function<void(host::Replacement&)>& fill) {
  const Place place = PlaceOf(path);
  try {
    const host::HeldDirectory directory = host::HoldDirectoryAt(native, place.directory, place.directory);
    host::Replacement file = host::BeginNamedReplacement(directory, place.name, newMode);
    fill(file);
    host::CommitReplacement(file);
    host::SyncDirectory(directory, path);
  } catch (const base::DosError& error) {
    throw base::Failure{path, ReasonOf(error)};
  }
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes, unsigned newMode, const host::Native& native) {
  Replace(path, newMode, native, [&](host::Replacement& file) { host::Write(file, bytes); });
}

void ReplaceFileBy(const std::string& path, const std::function<void(const std::string& temporaryPath)>& fill,
                   unsigned newMode, const host::Native& native) {
  Replace(path, newMode, native, [&](host::Replacement& file) {
    // What `fill` writes through its own descriptors is flushed through this
    // one at the commit: fsync flushes the file, whichever descriptor wrote it.
    fill(PlaceOf(path).directory + "/" + file.temporaryName);
  });
}

}  // namespace dxtally::history::commands
