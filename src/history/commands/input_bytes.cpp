/*
 * Streams a file or standard input through libarchive, which undoes compression and opens a ZIP,
 * and hands each block to the caller as it comes. One header is read, so the bytes are those of
 * the first entry. An empty input returns without calling `take`; a read error leaves by Fail.
 */
#include "history/commands/input_bytes.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "history/commands/command_error.h"

namespace dxtally::history::commands {
namespace {

constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// Frees the handle on each way out, including a throw from Fail or from `take`.
struct ArchiveCloser {
  void operator()(archive* handle) const { archive_read_free(handle); }
};

[[noreturn]] void Fail(archive* handle, const std::string& path) {
  // libarchive may have no message for an error, hence the fallback words.
  const char* reason = archive_error_string(handle);
  throw CommandError{path, reason != nullptr ? reason : "cannot be read"};
}

}  // namespace

void ReadInputBytes(const std::string& path, const std::function<bool(std::string_view)>& take) {
  const std::unique_ptr<archive, ArchiveCloser> handle(archive_read_new());
  archive* in = handle.get();
  // Any compression; a ZIP, or else the bytes themselves ("raw"); an empty
  // file is a file of no lines.
  archive_read_support_filter_all(in);
  archive_read_support_format_zip(in);
  archive_read_support_format_raw(in);
  archive_read_support_format_empty(in);
  const int opened = path == kStandardInput ? archive_read_open_fd(in, 0, kBlockSize)
                                            : archive_read_open_filename(in, path.c_str(), kBlockSize);
  if (opened != ARCHIVE_OK) Fail(in, path);
  archive_entry* entry = nullptr;
  const int header = archive_read_next_header(in, &entry);
  if (header == ARCHIVE_EOF) return;
  if (header != ARCHIVE_OK && header != ARCHIVE_WARN) Fail(in, path);
  while (true) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(in, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) Fail(in, path);
    // The block belongs to libarchive and lasts until the next read, so `take` must copy what it
    // keeps.
    if (!take(std::string_view(static_cast<const char*>(block), size))) break;
  }
}

}  // namespace dxtally::history::commands
