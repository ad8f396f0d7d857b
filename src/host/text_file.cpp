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

TextFile CreateTextFile(const Drive& drive, std::string_view dosPath) {
  ResolvedPath path = ResolvePath(drive, dosPath);
  TextFile file;
  file.native = drive.native;
  file.shownPath = std::move(path.shownPath);
  if (NativeStatus status = drive.native->open(path.hostPath, OpenMode::kCreateOrCut, &file.handle);
      status.error != 0) {
    ThrowNative(status, file.shownPath);
  }
  file.pending.reserve(kWriteBlockSize);
  return file;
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
