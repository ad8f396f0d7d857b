#include "history/input/archive_bytes.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <optional>
#include <vector>

namespace dxtally::history::input {
namespace {

constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
// The error number libarchive is given for a failed read: its own
// "miscellaneous" one, as the host's reason says what happened.
constexpr int kMiscellaneousError = -1;

struct ArchiveCloser {
  void operator()(archive* handle) const { archive_read_free(handle); }
};

// What libarchive's callbacks read from: the source through the host, and
// the host's failure, which is what a failed read reports.
struct ArchiveInput {
  const host::SourceFile* source = nullptr;
  std::uint64_t position = 0;
  std::vector<char> block = std::vector<char>(kBlockSize);
  std::optional<base::Failure> failure;
};

la_ssize_t ReadBlock(archive* handle, void* data, const void** buffer) {
  ArchiveInput& input = *static_cast<ArchiveInput*>(data);
  try {
    const std::size_t got =
        input.source->standardInput
            ? host::ReadSourceNext(*input.source, input.block.data(), input.block.size())
            : host::ReadSourceAt(*input.source, input.position, input.block.data(), input.block.size());
    input.position += got;
    *buffer = input.block.data();
    return static_cast<la_ssize_t>(got);
  } catch (const base::Failure& error) {
    input.failure = error;
    archive_set_error(handle, kMiscellaneousError, "%s", error.reason.c_str());
    return -1;
  }
}

// The source's handle is the caller's to close.
int CloseInput(archive* /*handle*/, void* /*data*/) { return ARCHIVE_OK; }

[[noreturn]] void Fail(archive* handle, const ArchiveInput& input) {
  if (input.failure) throw base::Failure{input.failure->path, input.failure->reason};
  const char* reason = archive_error_string(handle);
  throw base::Failure{input.source->path, reason != nullptr ? reason : "cannot be read"};
}

}  // namespace

bool IsCompressed(std::string_view firstBytes) {
  return firstBytes.starts_with("\x1f\x8b") || firstBytes.starts_with("PK\x03\x04");
}

void ReadCompressed(const host::SourceFile& source, const std::function<bool(std::string_view)>& take) {
  const std::unique_ptr<archive, ArchiveCloser> handle(archive_read_new());
  archive* in = handle.get();
  // Any compression; a ZIP, or else the bytes themselves ("raw"); an empty
  // file is a file of no lines.
  archive_read_support_filter_all(in);
  archive_read_support_format_zip(in);
  archive_read_support_format_raw(in);
  archive_read_support_format_empty(in);
  ArchiveInput input;
  input.source = &source;
  if (archive_read_open(in, &input, nullptr, ReadBlock, CloseInput) != ARCHIVE_OK) Fail(in, input);
  bool lineOpen = false;
  for (bool first = true;; first = false) {
    archive_entry* entry = nullptr;
    const int header = archive_read_next_header(in, &entry);
    if (header == ARCHIVE_EOF) return;
    if (header != ARCHIVE_OK && header != ARCHIVE_WARN) Fail(in, input);
    if (!first && lineOpen) {
      if (!take("\n")) return;
      lineOpen = false;
    }
    while (true) {
      const void* block = nullptr;
      std::size_t size = 0;
      la_int64_t offset = 0;
      const int status = archive_read_data_block(in, &block, &size, &offset);
      if (status == ARCHIVE_EOF) break;
      if (status != ARCHIVE_OK && status != ARCHIVE_WARN) Fail(in, input);
      if (size == 0) continue;
      const std::string_view bytes(static_cast<const char*>(block), size);
      lineOpen = bytes.back() != '\n';
      if (!take(bytes)) return;
    }
  }
}

}  // namespace dxtally::history::input
