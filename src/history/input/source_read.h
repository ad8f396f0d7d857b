#pragma once

// One read of one source, the way both `spots` and `import` read: open the
// file (or standard input) through the host, decompress it, find its format
// from its first lines, feed the reader from the start or from a kept state,
// and start over where the reader asks to.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "history/sources/reader.h"
#include "history/spot/spot.h"
#include "host/native.h"
#include "host/source_file.h"

namespace dxtally::history::input {

// The bytes of a file's start that the caller is given.
inline constexpr std::size_t kFirstBytes = 1024;

struct SourceRequest {
  // As given; "-" is standard input.
  std::string path;
  // nullopt: found from the first lines (or a kept state's).
  std::optional<SourceFormat> format;
  // UTC seconds: the clock.
  std::int64_t now = 0;
  // --date as its UTC midnight, or kNoTime.
  std::int64_t firstLineDay = kNoTime;
  // A plain file's last line without a line end is left for a later read
  // (a writer may be appending to it) rather than read now.
  bool leaveUnterminatedTail = false;
  const host::Native* native = &host::HostNative();
};

struct SourceRead {
  SourceRequest request;
  host::SourceFile file;
  bool stream = false;
  bool compressed = false;
  // A file's identity, size and time when it was opened.
  host::SourceFacts facts;
  // Up to kFirstBytes of the file as stored (compressed or not).
  std::string firstBytes;
  // The read's format, once known.
  std::optional<SourceFormat> format;
  // Once the format is known.
  std::optional<sources::Reader> reader;
  sources::ReadOptions options;
  // How far the file was read, in its stored bytes.
  std::uint64_t sizeRead = 0;

  // The first bytes of a read from the start, until they show the format.
  std::string head;
  std::size_t headLines = 0;
  // The bytes being fed (`current`, from `currentStart`) and up to
  // kFirstBytes of those before them, for BytesBefore.
  std::string earlier;
  std::string_view current;
  std::uint64_t currentStart = 0;
};

// Opens a source and looks at what it is. Throws base::Failure.
SourceRead OpenSource(const SourceRequest& request);

// A kept state to go on from, and the bytes that must lie just before its
// offset for the file to be the one it was kept of (nullopt: not checked).
struct Resume {
  sources::ReaderState state;
  std::optional<std::string> before;
};

struct ReadHooks {
  // Where the spots and rejected lines go; the reader in hand is
  // read.reader.
  sources::Sinks sinks;
  // Standard input: called after every second without bytes, once the
  // format is known or not.
  std::function<void()> quiet;
};

enum class ReadEnd : std::uint8_t {
  kRead,
  // The bytes before the kept offset are not the ones noted, or the file ends
  // before it: nothing was read.
  kOtherFile,
};

// Reads the source to its end from its start or from `resume`. Throws
// base::Failure for a source that cannot be read, and what the sinks
// throw.
ReadEnd ReadSource(SourceRead& read, const std::optional<Resume>& resume, const ReadHooks& hooks);

// Up to `length` bytes of the read source just before `position`, which lies
// in the bytes being fed or at the end of the read.
std::string BytesBefore(const SourceRead& read, std::uint64_t position, std::size_t length);

// A whole small file's bytes, decompressed (a plan file). Throws
// base::Failure, also for a file longer than `limit`.
std::string ReadWholeSource(const host::Native& native, const std::string& path, std::size_t limit);

}  // namespace dxtally::history::input
