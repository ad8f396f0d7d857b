#include "host/drive.h"

#include <optional>
#include <vector>

#include "base/dos_error.h"
#include "host/failure_memory.h"

namespace dxtally::host {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

std::string Joined(const std::string& shown, std::string_view name) {
  return shown.empty() ? std::string(name) : shown + "/" + std::string(name);
}

// The shown path of a failure at component `failed`: the names found so far,
// then the rest as written.
std::string ShownPath(const std::string& found, const std::vector<std::string_view>& parts, std::size_t failed) {
  std::string shown = found;
  for (std::size_t i = failed; i < parts.size(); ++i) shown = Joined(shown, parts[i]);
  return shown;
}

// The case variant of `name` in the directory `at` to use, or nothing.
std::optional<std::string> FindCaseVariant(const Native& native, const NativeDirectory& at, std::string_view name,
                                           bool wantDirectory, const std::string& shown) {
  std::vector<std::string> names;
  if (NativeStatus status = native.listDirectory(at, ".", &names); status.number != 0) ThrowNative(status, shown);
  std::optional<std::string> best;
  bool bestOfKind = false;
  for (std::string& candidate : names) {
    if (!EqualIgnoringAsciiCase(candidate, name)) continue;
    NodeInfo info;
    if (native.inspect(at, candidate, &info).number != 0) continue;
    // A link to a directory is no directory of the drive: it would lead the
    // run elsewhere, and is refused where it is the only name.
    bool ofKind = wantDirectory ? info.kind == NodeKind::kDirectory && !info.symbolicLink
                                : info.kind != NodeKind::kDirectory && info.kind != NodeKind::kMissing;
    if (!best || (ofKind && !bestOfKind) || (ofKind == bestOfKind && candidate < *best)) {
      best = std::move(candidate);
      bestOfKind = ofKind;
    }
  }
  return best;
}

// The name in the directory `at` that stands for `written`, and what stands
// there: the exact name first, else a case variant, else the name as written.
struct Found {
  std::string name;
  NodeInfo info;
};

Found Lookup(const Native& native, const NativeDirectory& at, std::string_view written, bool wantDirectory,
             const std::string& shown) {
  Found found{std::string(written), {}};
  if (NativeStatus status = native.inspect(at, found.name, &found.info); status.number != 0) {
    ThrowNative(status, shown);
  }
  if (found.info.kind != NodeKind::kMissing) return found;
  if (std::optional<std::string> variant = FindCaseVariant(native, at, written, wantDirectory, shown)) {
    found.name = std::move(*variant);
    if (NativeStatus status = native.inspect(at, found.name, &found.info); status.number != 0) {
      ThrowNative(status, shown);
    }
  }
  return found;
}

}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

void ThrowNative(const NativeStatus& status, const std::string& shownPath) {
  if (status.number == base::kOutOfMemory) ReleaseFailureMemory();
  throw base::DosError{status.number, shownPath, status.reason != nullptr ? status.reason : ""};
}

ResolvedPath ResolvePath(const Drive& drive, std::string_view dosPath) {
  const std::vector<std::string_view> parts = SplitDosPath(dosPath);
  ResolvedPath resolved{drive.root, ""};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    Found found = Lookup(*drive.native, NativeDirectory{kNoHandle, resolved.hostPath}, parts[i], !last,
                         ShownPath(resolved.shownPath, parts, i));
    if (!last && found.info.kind != NodeKind::kDirectory) {
      throw base::DosError{base::kPathNotFound, ShownPath(Joined(resolved.shownPath, found.name), parts, i + 1), ""};
    }
    resolved.hostPath += '/';
    resolved.hostPath += found.name;
    resolved.shownPath = Joined(resolved.shownPath, found.name);
  }
  return resolved;
}

HeldDirectory DriveRoot(const Drive& drive) { return HeldDirectory{drive.native, {kNoHandle, drive.root}, "", {}}; }

HeldDirectory HoldDirectoryAt(const Native& native, const std::string& hostPath, const std::string& shownPath) {
  NativeHandle handle = kNoHandle;
  if (NativeStatus status = native.openDirectory(NativeDirectory{kNoHandle, hostPath}, ".", &handle);
      status.number != 0) {
    ThrowNative(status, shownPath);
  }
  return HeldDirectory{&native, {handle, hostPath}, shownPath, OwnedHandle(&native, handle)};
}

HeldDirectory HoldDriveRoot(const Drive& drive) {
  HeldDirectory root = HoldDirectoryAt(*drive.native, drive.root, drive.root);
  root.shownPath = "";  // the drive's paths are shown from its root
  return root;
}

HeldDirectory HoldDirectoriesOf(const HeldDirectory& from, std::string_view dosPath) {
  const std::vector<std::string_view> parts = SplitDosPath(dosPath);
  const Native& native = *from.native;
  HeldDirectory held{from.native, {from.at.handle, from.at.hostPath}, from.shownPath, {}};
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string shown = ShownPath(held.shownPath, parts, i);
    Found found = Lookup(native, held.at, parts[i], true, shown);
    if (found.info.symbolicLink) {
      throw base::DosError{base::kAccessDenied, Joined(held.shownPath, found.name), kRefusedSymbolicLink};
    }
    if (found.info.kind != NodeKind::kDirectory) {
      throw base::DosError{base::kPathNotFound, ShownPath(Joined(held.shownPath, found.name), parts, i + 1), ""};
    }
    NativeHandle handle = kNoHandle;
    if (NativeStatus status = native.openDirectory(held.at, found.name, &handle); status.number != 0) {
      // A link put in its place since the look is refused by its own name.
      ThrowNative(status, status.reason == kRefusedSymbolicLink ? Joined(held.shownPath, found.name) : shown);
    }
    OwnedHandle owner(from.native, handle);
    std::string hostPath = held.at.hostPath.empty() ? found.name : held.at.hostPath + "/" + found.name;
    held.shownPath = Joined(held.shownPath, found.name);
    held.at = NativeDirectory{handle, std::move(hostPath)};
    held.owner = std::move(owner);  // lets the one above go
  }
  return held;
}

std::string FindName(const HeldDirectory& directory, std::string_view name, const std::string& shownPath) {
  return Lookup(*directory.native, directory.at, name, false, shownPath).name;
}

std::string ShownBeneath(const HeldDirectory& directory, std::string_view name) {
  return Joined(directory.shownPath, name);
}

}  // namespace dxtally::host
