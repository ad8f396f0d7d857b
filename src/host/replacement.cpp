/*
 * Builds a file's new content in a temporary file beside its name and puts it in place with one
 * rename. Either beginning fills a Replacement, Write and Flush pass bytes through its pending
 * buffer to the temporary file, and the commit syncs, closes and renames. The Replacement owns two
 * things, the open handle and the temporary name, and an empty temporaryName means nothing is left
 * to remove. Errors unwind through the destructor, which abandons whatever the commit has not
 * finished.
 */
#include "host/replacement.h"

#include <algorithm>
#include <utility>

#include "base/dos_error.h"
#include "host/opening.h"

namespace dxtally::host {
namespace {

// Write flushes once this much is pending: 65535 bytes stay in memory, and one more sends all
// 65536 in a single append.
constexpr std::size_t kWriteBlockSize = std::size_t{64} * 1024;

[[noreturn]] void Refuse(const char* reason, const std::string& shownPath) {
  throw base::DosError{base::kAccessDenied, shownPath, reason};
}

bool SameFile(const NodeInfo& a, const NodeInfo& b) { return a.volume == b.volume && a.fileId == b.fileId; }

// What stands at the name, refused as it is refused for a file of the run
// opened for writing; nothing (kMissing) passes.
NodeInfo CheckName(const Native& native, const NativeDirectory& at, const std::string& name,
                   const std::string& shownPath) {
  NodeInfo info;
  if (NativeStatus status = native.inspect(at, name, &info); status.number != 0) ThrowNative(status, shownPath);
  // The link test comes before the kind is looked at, so a link is refused whatever kind is
  // reported with it.
  if (info.symbolicLink) Refuse(kRefusedSymbolicLink, shownPath);
  if (info.kind == NodeKind::kMissing) return info;
  if (info.kind != NodeKind::kRegular) Refuse(kRefusedNotRegular, shownPath);
  return info;
}

// Kept apart from CheckName so that BeginReplacement can compare identities in between: a second
// name of a file in `opened` then gets the more telling reason. A missing file passes.
void CheckLinks(const NodeInfo& info, const std::string& shownPath) {
  if (info.kind == NodeKind::kRegular && info.linkCount != 1) Refuse(kRefusedHardLinks, shownPath);
}

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Whether `candidate` is ".NAME.XXXXXX" for one of `names`.
bool IsLeftReplacement(std::string_view candidate, const std::vector<std::string_view>& names) {
  return std::ranges::any_of(names, [&](std::string_view name) {
    // For the name "dxtally.ope" (11 characters) the candidate must have 19: a dot at 0, the name
    // at 1 to 11, a dot at 12 and six letters or digits at 13 to 18. The length is tested first,
    // which keeps the indexing and substr calls below within range.
    return candidate.size() == name.size() + 8 && candidate.front() == '.' && candidate[name.size() + 1] == '.' &&
           EqualIgnoringAsciiCase(candidate.substr(1, name.size()), name) &&
           std::ranges::all_of(candidate.substr(name.size() + 2), IsLetterOrDigit);
  });
}

}  // namespace

// The temporary name is exchanged for an empty one because a moved-from string need not be empty;
// if the source kept it, its destructor would remove the file that the new object is still
// writing.
Replacement::Replacement(Replacement&& other) noexcept
    : native(other.native),
      at(std::move(other.at)),
      name(std::move(other.name)),
      temporaryName(std::exchange(other.temporaryName, {})),
      shownPath(std::move(other.shownPath)),
      replacesFile(other.replacesFile),
      checkedAtCommit(other.checkedAtCommit),
      owner(std::move(other.owner)),
      pending(std::move(other.pending)) {}

Replacement::~Replacement() { AbandonReplacement(*this); }

Replacement BeginReplacement(const HeldDirectory& directory, std::string_view name, std::uint32_t defaultMode,
                             const OpenedFiles& opened) {
  const Native& native = *directory.native;
  Replacement file;
  file.native = &native;
  file.at = directory.at;
  file.name = FindName(directory, name, ShownBeneath(directory, name));
  file.shownPath = ShownBeneath(directory, file.name);
  const NodeInfo old = CheckName(native, directory.at, file.name, file.shownPath);
  if (old.kind == NodeKind::kRegular) {
    // The same file as one the run reads first: replacing it would take a
    // name of that file away.
    for (const OpenedFile& earlier : opened) {
      if (SameFile(old, earlier.identity)) {
        throw base::DosError{base::kAccessDenied, file.shownPath, SameFileRefusal(earlier.shownPath)};
      }
    }
    CheckLinks(old, file.shownPath);
    bool writable = false;
    if (NativeStatus status = native.mayWrite(directory.at, file.name, &writable); status.number != 0) {
      ThrowNative(status, file.shownPath);
    }
    // The reason is left empty, unlike in the refusals above, so the error says no more than its
    // number.
    if (!writable) throw base::DosError{base::kAccessDenied, file.shownPath, ""};
    file.replacesFile = true;
  }
  NativeHandle handle = kNoHandle;
  if (NativeStatus status = native.createBeside(directory.at, file.name, defaultMode, &handle, &file.temporaryName);
      status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  // From here a throw closes and removes the new file, as `file` holds both its handle and its
  // temporary name.
  file.owner = OwnedHandle(&native, handle);
  if (file.replacesFile) {
    // The creation was given `defaultMode`, so the old file's bits have to be set afterwards.
    if (NativeStatus status = native.setPermissions(handle, old.permissionBits); status.number != 0) {
      ThrowNative(status, file.shownPath);  // the new file goes with `file`
    }
  }
  return file;
}

std::uint32_t NamedReplacementMode(const NodeInfo& old, std::uint32_t defaultMode) {
  const bool regular = !old.symbolicLink && old.kind == NodeKind::kRegular;
  // The mask drops the set-id and sticky bits: an old mode of 04755 gives 0755.
  return (regular ? old.permissionBits : defaultMode) & 0777U;
}

Replacement BeginNamedReplacement(const HeldDirectory& directory, std::string_view name, std::uint32_t defaultMode) {
  const Native& native = *directory.native;
  Replacement file;
  file.native = &native;
  file.at = directory.at;
  // Taken as written, without FindName, so a name that differs only in case is not matched here.
  file.name = std::string(name);
  file.shownPath = ShownBeneath(directory, file.name);
  file.checkedAtCommit = false;
  NodeInfo old;
  if (NativeStatus status = native.inspect(directory.at, file.name, &old); status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  if (!old.symbolicLink && old.kind == NodeKind::kDirectory) Refuse("Is a directory", file.shownPath);
  // Inspect describes the link itself, so a link counts as no file replaced and its bits are not
  // taken over.
  file.replacesFile = !old.symbolicLink && old.kind == NodeKind::kRegular;
  const std::uint32_t bits = NamedReplacementMode(old, defaultMode);
  NativeHandle handle = kNoHandle;
  if (NativeStatus status = native.createBeside(directory.at, file.name, bits, &handle, &file.temporaryName);
      status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  file.owner = OwnedHandle(&native, handle);
  // Exactly these bits: the creation took the umask from them.
  if (NativeStatus status = native.setPermissions(handle, bits); status.number != 0) {
    ThrowNative(status, file.shownPath);  // the new file goes with `file`
  }
  return file;
}

void Write(Replacement& file, std::string_view bytes) {
  file.pending.append(bytes);
  if (file.pending.size() >= kWriteBlockSize) Flush(file);
}

void Flush(Replacement& file) {
  if (file.pending.empty()) return;
  NativeStatus status = file.native->append(file.owner.handle, file.pending.data(), file.pending.size());
  // Cleared before the status is tested, so bytes of a failed append are not sent a second time by
  // a later Flush.
  file.pending.clear();
  if (status.number != 0) ThrowNative(status, file.shownPath);
}

void CommitReplacement(Replacement& file) {
  // A failure below leaves the new file to be abandoned when `file` goes,
  // or by the caller at once.
  Flush(file);
  if (file.checkedAtCommit) {
    const NodeInfo now = CheckName(*file.native, file.at, file.name, file.shownPath);
    CheckLinks(now, file.shownPath);
  }
  // The sync must come before the rename; otherwise a crash could leave the name leading to a file
  // whose bytes never reached the storage.
  if (NativeStatus status = file.native->sync(file.owner.handle); status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  // Released before the close, so that a close that fails is not followed by a second one of the
  // same handle from the destructor.
  const NativeHandle handle = file.owner.Release();
  if (NativeStatus status = file.native->close(handle); status.number != 0) ThrowNative(status, file.shownPath);
  if (NativeStatus status = file.native->rename(file.at, file.temporaryName, file.name); status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  // Reached only after the rename succeeded. The destructor now has nothing to remove; on a
  // failure above, the name is still set and the new file goes.
  file.temporaryName.clear();
}

void AbandonReplacement(Replacement& file) noexcept {
  // The handle is closed before the file is removed. After a commit, on a second call or on a
  // default-made Replacement, both the handle and the name are empty, so this returns without
  // using `native`, which may be null.
  file.owner.LetGo();
  file.pending.clear();
  if (file.temporaryName.empty()) return;
  file.native->remove(file.at, file.temporaryName);
  file.temporaryName.clear();
}

void SyncDirectory(const HeldDirectory& directory, const std::string& shownPath) {
  if (NativeStatus status = directory.native->syncDirectory(directory.at); status.number != 0) {
    ThrowNative(status, shownPath);
  }
}

void RemoveLeftReplacements(const HeldDirectory& directory, const std::vector<std::string_view>& names) {
  const Native& native = *directory.native;
  std::vector<std::string> found;
  if (native.listDirectory(directory.at, ".", &found).number != 0) return;
  for (const std::string& candidate : found) {
    if (!IsLeftReplacement(candidate, names)) continue;
    NodeInfo info;
    if (native.inspect(directory.at, candidate, &info).number != 0) continue;
    // The pattern alone does not prove that a replacement made the file, so anything that one
    // could not have left, such as a directory or another user's file, is kept.
    if (info.symbolicLink || info.kind != NodeKind::kRegular || !info.ownedByProcess || info.linkCount != 1) continue;
    native.remove(directory.at, candidate);
  }
}

}  // namespace dxtally::host
