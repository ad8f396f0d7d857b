#include "host/drive.h"

#include <optional>
#include <vector>

#include "base/dos_error.h"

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

// The shown path of a failure at component `failed`: the names found so far,
// then the rest as written.
std::string ShownPath(const std::string& found, const std::vector<std::string_view>& parts, std::size_t failed) {
  std::string shown = found;
  for (std::size_t i = failed; i < parts.size(); ++i) {
    if (!shown.empty()) shown += '/';
    shown += parts[i];
  }
  return shown;
}

// The case variant of `name` in `directory` to use, or nothing.
std::optional<std::string> FindCaseVariant(const Drive& drive, const std::string& directory, std::string_view name,
                                           bool wantDirectory, const std::string& shown) {
  std::vector<std::string> names;
  if (NativeStatus status = drive.native->listDirectory(directory, &names); status.error != 0) {
    ThrowNative(status, shown);
  }
  std::optional<std::string> best;
  bool bestOfKind = false;
  for (std::string& candidate : names) {
    if (!EqualIgnoringAsciiCase(candidate, name)) continue;
    NodeInfo info;
    std::string path = directory;
    path += '/';
    path += candidate;
    if (drive.native->inspect(path, &info).error != 0) continue;
    bool ofKind = (info.kind == NodeKind::kDirectory) == wantDirectory && info.kind != NodeKind::kMissing;
    if (!best || (ofKind && !bestOfKind) || (ofKind == bestOfKind && candidate < *best)) {
      best = std::move(candidate);
      bestOfKind = ofKind;
    }
  }
  return best;
}

}  // namespace

void ThrowNative(const NativeStatus& status, const std::string& shownPath) {
  throw base::DosError{status.error, shownPath, status.reason != nullptr ? status.reason : ""};
}

ResolvedPath ResolvePath(const Drive& drive, std::string_view dosPath) {
  const std::vector<std::string_view> parts = SplitDosPath(dosPath);
  ResolvedPath resolved{drive.root, ""};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string name(parts[i]);
    NodeInfo info;
    if (NativeStatus status = drive.native->inspect(resolved.hostPath + "/" + name, &info); status.error != 0) {
      ThrowNative(status, ShownPath(resolved.shownPath, parts, i));
    }
    if (info.kind == NodeKind::kMissing) {
      std::optional<std::string> variant =
          FindCaseVariant(drive, resolved.hostPath, name, !last, ShownPath(resolved.shownPath, parts, i));
      if (variant) {
        name = std::move(*variant);
        if (NativeStatus status = drive.native->inspect(resolved.hostPath + "/" + name, &info); status.error != 0) {
          ThrowNative(status, ShownPath(resolved.shownPath, parts, i));
        }
      }
    }
    if (!last && info.kind != NodeKind::kDirectory) {
      std::string found = resolved.shownPath.empty() ? name : resolved.shownPath + "/" + name;
      throw base::DosError{base::kPathNotFound, ShownPath(found, parts, i + 1), ""};
    }
    resolved.hostPath += '/';
    resolved.hostPath += name;
    if (!resolved.shownPath.empty()) resolved.shownPath += '/';
    resolved.shownPath += name;
  }
  return resolved;
}

}  // namespace dxtally::host
