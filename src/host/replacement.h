#pragma once

// Files that are never written in place: each is made whole in a new file
// beside its name, beneath a held directory, and renamed over the name in one
// step. A reader sees the old file or the new one, never a part; whoever
// controls the name can at most have it replaced, never have another file's
// bytes changed, since nothing is ever written into a file that exists.
// Replacing needs room for the old file and the new one at once.
//
//   HeldDirectory directory = HoldDirectoryAt(HostNative(), "/var/www/dx", "/var/www/dx");
//   Replacement page = BeginReplacement(directory, "index.html", 0644);
//   Write(page, bytes);
//   CommitReplacement(page);
//   SyncDirectory(directory);
//
// Every failure is a DosError naming the file being replaced (the directory's
// shown path and the name: "/var/www/dx/index.html"), never the new file's
// own name, with the host's error number (61 for a full disk, 75 for a
// refusal in its own words); a replacement neither committed nor abandoned is
// abandoned when it goes. Failures of an abandonment are ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/drive.h"
#include "host/owned_handle.h"

namespace dxtally::host {

struct Replacement {
  const Native* native = nullptr;
  NativeDirectory at;  // the held directory's handle and path, not owned
  std::string name;    // the name replaced, as found by the case rules
  std::string temporaryName;
  std::string shownPath;
  // Whether the name held a file at the beginning.
  bool replacesFile = false;
  // Whether the commit looks at the name again and refuses what the
  // beginning refused (a replacement of a file of a drive does; one of a
  // file its user named does not, as it refuses nothing).
  bool checkedAtCommit = true;
  OwnedHandle owner;  // the new file, open for writing until the commit
  // Bytes not yet written: Write collects them here, a report may be put
  // together here in place, and they reach the file when a block is full,
  // at Flush or at the commit.
  std::string pending;

  Replacement() = default;
  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&&) = delete;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  ~Replacement();
};

// Begins replacing the file `name` (found by the case rules) beneath
// `directory`, which must stay held until the replacement ends. What stands
// at the name is refused (75) as a file of the run is: a symbolic link, not
// a regular file, more than one hard link, the same file as one in `opened`,
// or a file this process may not write (although the directory would let it
// be replaced). Then the new file is created beside it, exclusively, with the
// old file's permission bits, or with `defaultMode` (less the umask) where
// there is no old file; it belongs to this process's user and group. Throws
// DosError.
Replacement BeginReplacement(const HeldDirectory& directory, std::string_view name, std::uint32_t defaultMode,
                             const OpenedFiles& opened = {});

// Begins replacing the file a user named, `name` exactly, beneath
// `directory` (the history's page, metrics and backups): whatever stands at
// the name is replaced, never written through (a link by a new file, not its
// target), except a directory (75, "Is a directory"). The new file takes the
// permission bits of a regular file of that name, so that a chmod of the old
// one lasts; where anything else or nothing stands there, exactly
// `defaultMode` (0777 of it), whatever the umask, since a page is made for a
// web server's user to read. Throws DosError.
Replacement BeginNamedReplacement(const HeldDirectory& directory, std::string_view name, std::uint32_t defaultMode);

// The permission bits a named replacement gives the new file: the old
// file's where `old` (what inspect found at the name) is a regular file
// itself, else `defaultMode`; never a set-id or sticky bit.
std::uint32_t NamedReplacementMode(const NodeInfo& old, std::uint32_t defaultMode);

// Appends bytes to the new file. Throws DosError when a full block fails to
// reach it.
void Write(Replacement& file, std::string_view bytes);

// Hands the pending bytes to the new file. Throws DosError (61 on a short
// write).
void Flush(Replacement& file);

// Ends the replacement: the pending bytes are written, the name is looked at
// again and refused as BeginReplacement refuses it (a link, not a regular
// file, more than one hard link; nothing is replaced then), the new file is
// synced, closed and renamed over the name. On any failure the new file is
// removed and the name keeps what it had. Throws DosError.
void CommitReplacement(Replacement& file);

// Removes the new file, leaving the name as it was. Never throws; a new file
// that cannot be removed stays, and the next run of the drive removes it.
void AbandonReplacement(Replacement& file) noexcept;

// Hands the directory's names, the renames into it among them, to the
// storage. Throws DosError, shown as `shownPath`.
void SyncDirectory(const HeldDirectory& directory, const std::string& shownPath);

// Removes the new files that a replacement of one of `names` beneath
// `directory` left behind when its process was killed: only a name of the
// pattern ".NAME.XXXXXX" (NAME in any case) that is a regular file of this
// process's user with one link. The caller holds what keeps other
// replacements of these names away (the drive's lock). Failures are ignored:
// what cannot be removed stays for the next time.
void RemoveLeftReplacements(const HeldDirectory& directory, const std::vector<std::string_view>& names);

}  // namespace dxtally::host
