#include "host/opening.h"

#include "base/dos_error.h"

namespace dxtally::host {
namespace {

bool SameFile(const NodeInfo& a, const NodeInfo& b) { return a.volume == b.volume && a.fileId == b.fileId; }

[[noreturn]] void Refuse(std::string reason, const std::string& shownPath) {
  throw base::DosError{base::kAccessDenied, shownPath, std::move(reason)};
}

}  // namespace

std::string SameFileRefusal(const std::string& earlier) { return "the same file as " + earlier + ", refused"; }

OpenedHandle OpenRunFile(const HeldDirectory& directory, std::string_view name, OpenMode mode, OpenedFiles& opened) {
  const Native& native = *directory.native;
  const std::string written = ShownBeneath(directory, name);
  const std::string found = FindName(directory, name, written);
  const std::string shown = ShownBeneath(directory, found);
  NativeHandle handle = kNoHandle;
  if (NativeStatus status = native.open(directory.at, found, mode, &handle); status.number != 0) {
    ThrowNative(status, shown);
  }
  OpenedHandle file{OwnedHandle(directory.native, handle), shown};
  NodeInfo identity;
  if (NativeStatus status = native.identify(handle, &identity); status.number != 0) {
    ThrowNative(status, file.shownPath);
  }
  if (mode == OpenMode::kUpdate || mode == OpenMode::kWrite) {
    // Identity first: it is what keeps the database from ever being written,
    // whatever is renamed around the opening.
    for (const OpenedFile& earlier : opened) {
      if (SameFile(identity, earlier.identity)) Refuse(SameFileRefusal(earlier.shownPath), file.shownPath);
    }
    if (identity.linkCount != 1) Refuse(kRefusedHardLinks, file.shownPath);
    // A second look: the name must still lead to what was opened. This
    // narrows a race with a file outside the drive; it cannot close it.
    NodeInfo again;
    if (NativeStatus status = native.inspect(directory.at, found, &again); status.number != 0) {
      ThrowNative(status, file.shownPath);
    }
    if (again.kind == NodeKind::kMissing || !SameFile(identity, again)) Refuse(kRefusedReplaced, file.shownPath);
  }
  opened.push_back({identity, file.shownPath});
  return file;
}

}  // namespace dxtally::host
