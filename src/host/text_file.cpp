/*
 * Collects appended bytes in memory and sends them to the host in blocks. CreateTextFile opens and
 * empties the file, Append calls Flush once a block is full, and Close flushes before it closes
 * the handle. The destructor sends what is left when Close was not reached.
 */
#include "host/text_file.h"

namespace dxtally::host {
namespace {

constexpr std::size_t kWriteBlockSize = std::size_t{64} * 1024;

}  // namespace

// A moved-from string may still hold its bytes; clearing it keeps the old object from writing them
// as well.
TextFile::TextFile(TextFile&& other) noexcept
    : owner(std::move(other.owner)), shownPath(std::move(other.shownPath)), pending(std::move(other.pending)) {
  other.pending.clear();
}

TextFile::~TextFile() {
  // What was appended still goes out; the owner closes the file after.
  if (owner.handle != kNoHandle && !pending.empty()) owner.native->append(owner.handle, pending.data(), pending.size());
}

TextFile CreateTextFile(const HeldDirectory& directory, std::string_view name, OpenedFiles& opened) {
  OpenedHandle opening = OpenRunFile(directory, name, OpenMode::kWrite, opened);
  // Cut only now that the checks have passed.
  if (NativeStatus status = directory.native->cut(opening.owner.handle, 0); status.number != 0) {
    ThrowNative(status, opening.shownPath);
  }
  TextFile file;
  file.owner = std::move(opening.owner);
  file.shownPath = std::move(opening.shownPath);
  file.pending.reserve(kWriteBlockSize);
  return file;
}

TextFile CreateTextFile(const Drive& drive, std::string_view dosPath) {
  HeldDirectory directory = HoldDirectoriesOf(DriveRoot(drive), dosPath);
  OpenedFiles opened;
  // With no backslash find_last_of gives npos, npos + 1 wraps to 0 and the whole path is the name.
  return CreateTextFile(directory, dosPath.substr(dosPath.find_last_of('\\') + 1), opened);
}

void Append(TextFile& file, std::string_view bytes) {
  file.pending.append(bytes);
  if (file.pending.size() >= kWriteBlockSize) Flush(file);
}

void Flush(TextFile& file) {
  if (file.pending.empty()) return;
  NativeStatus status = file.owner.native->append(file.owner.handle, file.pending.data(), file.pending.size());
  // Cleared before the throw, or the destructor would send the same bytes again.
  file.pending.clear();
  if (status.number != 0) ThrowNative(status, file.shownPath);
}

void Close(TextFile& file) {
  if (file.owner.handle == kNoHandle) return;
  Flush(file);
  // Released first, so that a failed close is not followed by the owner closing the same handle
  // again.
  NativeHandle handle = file.owner.Release();
  if (NativeStatus status = file.owner.native->close(handle); status.number != 0) ThrowNative(status, file.shownPath);
}

}  // namespace dxtally::host
