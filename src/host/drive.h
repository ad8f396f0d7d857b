#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/native.h"
#include "host/owned_handle.h"

namespace dxtally::host {

// The DOS drive of a run: a host directory that stands for the drive's root,
// and the native calls that reach it. The real tool uses the current
// directory or the one named on the command line; tests use a temporary one,
// and may wrap the native calls.
struct Drive {
  std::string root = ".";
  const Native* native = &HostNative();
};

// A DOS path mapped onto the host.
struct ResolvedPath {
  std::string hostPath;
  // The path from the drive's root with "/", each name as found on the disk
  // (as written where it was not found): what a failure names.
  std::string shownPath;
};

// Maps a DOS path from the drive's root, such as "\packclus\dx.dat", onto a
// host path. Each component is taken by its exact name when that exists,
// whatever it is. Only where it does not, the case variants (ASCII) are
// considered: one of the kind wanted wins (a directory, links followed, for a
// directory component; anything but a directory for the last component),
// then the smallest name, so that the choice does not depend on the order of
// the listing. A last component found neither way keeps the name as written,
// so that a file created under it has that name.
// Throws DosError (with the shown path): 76 when a directory on the path is
// missing or is not a directory, 75 when one cannot be searched.
ResolvedPath ResolvePath(const Drive& drive, std::string_view dosPath);

// A directory of the drive, held open: names beneath it are reached through
// it, so renaming or exchanging it (or a directory above it) afterwards sends
// nothing elsewhere. The drive's root itself is reached by its path.
struct HeldDirectory {
  const Native* native = nullptr;
  NativeDirectory at;
  // The directory from the drive's root with "/" ("" for the root).
  std::string shownPath;
  OwnedHandle owner;
};

// The drive's root, as the start of HoldDirectoriesOf, reached by its path.
HeldDirectory DriveRoot(const Drive& drive);

// The drive's root held open, as the operator names it (a symbolic link
// there is followed). Throws DosError shown as the drive's path.
HeldDirectory HoldDriveRoot(const Drive& drive);

// The directory at the host path `hostPath` held open, links on the path
// followed, as the start of names beneath it, which failures show beneath
// `shownPath`. Throws DosError shown as `shownPath`: 76 when it is missing or
// no directory.
HeldDirectory HoldDirectoryAt(const Native& native, const std::string& hostPath, const std::string& shownPath);

// Holds the directories of `dosPath` (all its names but the last) one after
// the other beneath `from`, each resolved as ResolvePath resolves a directory
// component, except that a symbolic link never counts as a directory among
// case variants, and one at the name taken is refused (75, "a symbolic link,
// refused", shown as the link's path), also where it is put there between
// the look and the opening. Returns the innermost. Throws DosError otherwise
// shown as the whole path from the drive's root: 76 when a directory is
// missing or is not one, 75 when one cannot be searched.
HeldDirectory HoldDirectoriesOf(const HeldDirectory& from, std::string_view dosPath);

// The name beneath `directory` that stands for `name` (the last component of
// a path), by the case rules of ResolvePath. Throws DosError, shown as
// `shownPath`, when the directory cannot be listed.
std::string FindName(const HeldDirectory& directory, std::string_view name, const std::string& shownPath);

// Whether two names are one by the case rules: equal but for the case of
// ASCII letters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// The path from the drive's root of `name` beneath `directory`.
std::string ShownBeneath(const HeldDirectory& directory, std::string_view name);

// The identities of the files a run has opened so far, with the paths that
// name them in a refusal.
struct OpenedFile {
  NodeInfo identity;
  std::string shownPath;
};
using OpenedFiles = std::vector<OpenedFile>;

// Throws the DosError of a failed native call about the file at `shownPath`.
[[noreturn]] void ThrowNative(const NativeStatus& status, const std::string& shownPath);

}  // namespace dxtally::host
