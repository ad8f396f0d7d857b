#include "host/text_file.h"

namespace dxtally::host {
namespace {

constexpr std::size_t kWriteBlockSize = std::size_t{64} * 1024;

}  // namespace

TextFile::TextFile(TextFile&& other) noexcept
    : native(other.native),
      handle(other.handle),
      shownPath(std::move(other.shownPath)),
      pending(std::move(other.pending)) {
  other.handle = kNoHandle;
  other.pending.clear();
}

TextFile::~TextFile() {
  if (handle == kNoHandle) return;
  if (!pending.empty()) native->append(handle, pending.data(), pending.size());
  native->close(handle);
}

TextFile CreateTextFile(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened) {
  OpenedHandle opening = OpenRunFile(directory, name, OpenMode::kWrite, opened);
  // Cut only now that the checks have passed.
  if (NativeStatus status = directory.native->cut(opening.owner.handle, 0); status.error != 0) {
    ThrowNative(status, opening.shownPath);
  }
  TextFile file;
  file.native = directory.native;
  file.shownPath = std::move(opening.shownPath);
  file.handle = opening.owner.Release();
  file.pending.reserve(kWriteBlockSize);
  return file;
}

TextFile CreateTextFile(const Drive& drive, std::string_view dosPath) {
  HeldDirectory directory = HoldDirectoriesOf(DriveRoot(drive), dosPath);
  OpenedFiles opened;
  return CreateTextFile(directory, dosPath.substr(dosPath.find_last_of('\\') + 1), opened);
}

void Append(TextFile& file, std::string_view bytes) {
  file.pending.append(bytes);
  if (file.pending.size() >= kWriteBlockSize) Flush(file);
}

void Flush(TextFile& file) {
  if (file.pending.empty()) return;
  NativeStatus status = file.native->append(file.handle, file.pending.data(), file.pending.size());
  file.pending.clear();
  if (status.error != 0) ThrowNative(status, file.shownPath);
}

void Close(TextFile& file) {
  if (file.handle == kNoHandle) return;
  Flush(file);
  NativeHandle handle = file.handle;
  file.handle = kNoHandle;
  if (NativeStatus status = file.native->close(handle); status.error != 0) ThrowNative(status, file.shownPath);
}

}  // namespace dxtally::host
