/*
 * Writes test archives through libarchive, keeping memory small by feeding long runs of NUL bytes
 * from one reused block. Each libarchive write goes in a fixed order: format, filter and options
 * first, then open, then the entries, then an explicit close that can still report an error. The
 * gzip path compresses into a string first and writes the results to the file itself, while the
 * ZIP paths let libarchive write the file. Failures reach the caller as exceptions.
 */
#include "history/archive_files.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace dxtally::testing {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

// Owns the libarchive handle and frees it on every exit, including a throw. Copying is deleted
// because two owners would free the same handle twice.
struct Writer {
  archive* handle = archive_write_new();
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { archive_write_free(handle); }
};

// A warning passes; only the more negative codes, failed and fatal, throw, with the message
// libarchive keeps in the handle.
void Check(archive* handle, int status) {
  if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(handle));
}

void AddMember(archive* handle, const std::string& name, const std::string& text, std::uint64_t zeros) {
  const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), 0644);
  // The size goes into the header before any data, so it must equal the text and zeros written
  // below.
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(text.size() + zeros));
  Check(handle, archive_write_header(handle, entry.get()));
  // A negative count is an error, and passing ARCHIVE_FATAL makes Check throw whatever the exact
  // code was.
  if (!text.empty() && archive_write_data(handle, text.data(), text.size()) < 0) Check(handle, ARCHIVE_FATAL);
  const std::string block(kChunk, '\0');
  for (std::uint64_t left = zeros; left > 0;) {
    // The last block may be short: 2.5 MiB of zeros goes out as 1, 1 and 0.5 MiB.
    const std::size_t n = left < kChunk ? static_cast<std::size_t>(left) : kChunk;
    if (archive_write_data(handle, block.data(), n) < 0) Check(handle, ARCHIVE_FATAL);
    left -= n;
  }
}

}  // namespace

void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
  const Writer writer;
  Check(writer.handle, archive_write_set_format_zip(writer.handle));
  Check(writer.handle, archive_write_open_filename(writer.handle, path.c_str()));
  for (const auto& [name, bytes] : members) AddMember(writer.handle, name, bytes, 0);
  // Closing writes the ZIP's central directory. The destructor ignores errors, so it is done here,
  // where a failure throws.
  Check(writer.handle, archive_write_close(writer.handle));
}

namespace {

// One gzip member of `text` then `zeros` NUL bytes, as bytes.
std::string GzipMember(const std::string& text, std::uint64_t zeros) {
  std::string bytes;
  // Declared after the string, so a throw frees the handle first, while the callback's target
  // still exists.
  const Writer writer;
  Check(writer.handle, archive_write_add_filter_gzip(writer.handle));
  Check(writer.handle, archive_write_set_filter_option(writer.handle, "gzip", "compression-level", "1"));
  // The raw format adds no archive headers, so the gzip data holds just the entry's bytes.
  Check(writer.handle, archive_write_set_format_raw(writer.handle));
  // No padding after the member: the next one follows at once.
  Check(writer.handle, archive_write_set_bytes_in_last_block(writer.handle, 1));
  // Having no captures, the lambda converts to libarchive's C callback; the string arrives through
  // the client data pointer. Returning the full length reports that everything was taken.
  const auto write = [](archive*, void* data, const void* buffer, std::size_t length) -> la_ssize_t {
    static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
  };
  Check(writer.handle, archive_write_open(writer.handle, &bytes, nullptr, write, nullptr));
  AddMember(writer.handle, "data", text, zeros);
  Check(writer.handle, archive_write_close(writer.handle));
  return bytes;
}

}  // namespace

void WriteGzip(const std::string& path, const std::string& text, std::uint64_t zeros) {
  // Members one after another make one gzip stream of their bytes in turn,
  // so the zeros are compressed once and written as often as needed.
  constexpr std::uint64_t kPiece = std::uint64_t{256} << 20;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path);
  // The remainder goes with the text, leaving whole pieces to follow. For 600 MiB of zeros, this
  // member holds 88 MiB and the loop below writes the 256 MiB piece twice.
  const std::string first = GzipMember(text, zeros % kPiece);
  std::fwrite(first.data(), 1, first.size(), file.get());
  if (zeros >= kPiece) {
    const std::string piece = GzipMember("", kPiece);
    for (std::uint64_t left = zeros / kPiece; left > 0; --left) std::fwrite(piece.data(), 1, piece.size(), file.get());
  }
}

void WriteZipOfZeros(const std::string& path, const std::string& text, std::uint64_t zeros) {
  const Writer writer;
  Check(writer.handle, archive_write_set_format_zip(writer.handle));
  Check(writer.handle, archive_write_set_format_option(writer.handle, "zip", "compression-level", "1"));
  Check(writer.handle, archive_write_open_filename(writer.handle, path.c_str()));
  AddMember(writer.handle, "day.txt", text, zeros);
  Check(writer.handle, archive_write_close(writer.handle));
}

}  // namespace dxtally::testing
