/*
 * Carries a source's bytes, plain, compressed or from standard input, to the reader that finds the
 * spots in them. OpenSource settles the kind of source and the options and must come first;
 * ReadSource then picks one of three streaming loops, which hand their pieces to TakeBytes. That
 * gathers them in `head` until a format can be settled, then feeds the reader through FeedBlock,
 * which keeps the bytes BytesBefore answers from. Offsets count decompressed bytes. A reader that
 * asks for a restart sends ReadSource round its loop again from the offset it names.
 */
#include "history/input/source_read.h"

#include <algorithm>

#include "history/input/archive_bytes.h"
#include "history/sources/detect.h"

namespace dxtally::history::input {
namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 20;
// Detection looks at the first 50 lines, or this many bytes of them.
constexpr std::size_t kDetectionBytes = std::size_t{64} * 1024;
constexpr int kQuietMilliseconds = 1000;

using Take = std::function<bool(std::string_view bytes)>;
// Given the bytes just before the offset a read starts at, once it gets
// there; false stops the read.
using Reached = std::function<bool(const std::string& before)>;

// Feeds bytes that start at `start`, keeping what BytesBefore needs.
void FeedBlock(SourceRead& read, std::string_view bytes, std::uint64_t start, const sources::Sinks& sinks) {
  // Set before the feed, as a sink may call BytesBefore while the reader is inside this piece.
  read.current = bytes;
  read.currentStart = start;
  sources::Feed(*read.reader, bytes, sinks);
  if (bytes.size() >= kFirstBytes) {
    read.earlier.assign(bytes.substr(bytes.size() - kFirstBytes));
  } else {
    // A short piece adds to the tail: 1000 bytes held and 100 more make 1100, of which the oldest
    // 76 go.
    read.earlier.append(bytes);
    if (read.earlier.size() > kFirstBytes) read.earlier.erase(0, read.earlier.size() - kFirstBytes);
  }
  // The view points into a buffer the next read may overwrite. With it cleared, `currentStart`
  // marks the end of what was fed.
  read.current = {};
  read.currentStart = start + bytes.size();
}

// Starts the reader of a read from the start once its first bytes show the
// format, and feeds them.
void Start(SourceRead& read, const sources::Sinks& sinks) {
  if (!read.format) read.format = sources::DetectFormat(read.head);
  if (!read.format) throw base::Failure{read.request.path, std::string(sources::kDetectionExpectation)};
  read.reader = sources::StartReader(*read.format, read.options);
  const std::string head = std::move(read.head);
  read.head.clear();
  FeedBlock(read, head, 0, sinks);
}

void TakeBytes(SourceRead& read, std::string_view bytes, std::uint64_t start, const sources::Sinks& sinks) {
  if (read.reader) {
    FeedBlock(read, bytes, start, sinks);
    return;
  }
  // `start` plays no part here: without a reader the read began at 0, and Start feeds the whole
  // head from there.
  read.head.append(bytes);
  read.headLines += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  // A format the caller gave needs no detection, so the first piece starts the reader.
  if (read.format || read.headLines >= static_cast<std::size_t>(sources::kDetectionLines) ||
      read.head.size() >= kDetectionBytes) {
    Start(read, sinks);
  }
}

bool StreamPlain(SourceRead& read, std::uint64_t from, const Reached& reached, const Take& take) {
  // From 300 this asks for the 300 bytes at 0, from 5000 for the 1024 at 3976. Fewer than asked
  // for means that the file ends before `from`.
  std::string before(std::min<std::uint64_t>(from, kFirstBytes), '\0');
  before.resize(host::ReadSourceAt(read.file, from - before.size(), before.data(), before.size()));
  if (before.size() < std::min<std::uint64_t>(from, kFirstBytes)) return false;
  // True although nothing is read: `reached` has noted the other file itself, and false is kept
  // for a file that is too short.
  if (!reached(before)) return true;
  std::string buffer(kReadSize, '\0');
  std::uint64_t at = from;
  while (true) {
    const std::size_t got = host::ReadSourceAt(read.file, at, buffer.data(), buffer.size());
    if (got == 0) break;
    at += got;
    if (!take(std::string_view(buffer.data(), got))) break;
  }
  read.sizeRead = at;
  return true;
}

void StreamInput(SourceRead& read, const Take& take, const std::function<void()>& quiet) {
  std::string buffer(kReadSize, '\0');
  while (true) {
    // Waiting with a limit, not in the read itself, lets `quiet` run while nothing arrives.
    if (!host::WaitForSourceInput(read.file, kQuietMilliseconds)) {
      quiet();
      continue;
    }
    const std::size_t got = host::ReadSourceNext(read.file, buffer.data(), buffer.size());
    if (got == 0) break;
    read.sizeRead += got;
    if (!take(std::string_view(buffer.data(), got))) break;
  }
}

// Decompresses from the start, passing over what lies before `from`.
bool StreamCompressed(SourceRead& read, std::uint64_t from, const Reached& reached, const Take& take) {
  std::uint64_t skip = from;
  std::string before;
  bool arrived = from == 0;
  bool going = arrived ? reached(before) : true;
  if (going) {
    ReadCompressed(read.file, [&](std::string_view bytes) {
      if (!arrived) {
        // With `from` 5000 and pieces of 3000 bytes, the first is passed over whole and leaves
        // 2000 to skip; the second loses 2000 and hands on its last 1000. A piece that ends just
        // at `from` arrives with nothing to hand on.
        const auto passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip, bytes.size()));
        before.append(bytes.substr(0, passed));
        if (before.size() > kFirstBytes) before.erase(0, before.size() - kFirstBytes);
        skip -= passed;
        bytes.remove_prefix(passed);
        if (skip > 0) return true;
        arrived = true;
        if (!reached(before)) return false;
      }
      return bytes.empty() || take(bytes);
    });
  }
  // The pieces above are decompressed, so their lengths say nothing of stored bytes; the size
  // noted at opening is used, even where `take` stopped early.
  read.sizeRead = read.facts.size;
  return arrived;
}

}  // namespace

SourceRead OpenSource(const SourceRequest& request) {
  SourceRead read;
  read.request = request;
  read.file = host::OpenSourceFile(*request.native, request.path);
  read.stream = read.file.standardInput;
  read.format = request.format;
  if (!read.stream) {
    read.facts = host::DescribeSourceFile(read.file);
    read.firstBytes.resize(kFirstBytes);
    // The second resize cuts the string to what a file shorter than kFirstBytes gave.
    read.firstBytes.resize(host::ReadSourceAt(read.file, 0, read.firstBytes.data(), kFirstBytes));
    read.compressed = IsCompressed(read.firstBytes);
  }
  sources::ReadOptions& options = read.options;
  options.now = request.now;
  options.firstLineDay = request.firstLineDay;
  if (read.stream) {
    // A live feed's first line lies at or before the clock.
    options.firstLineAtOrBefore = request.now;
  } else {
    options.fileTime = read.facts.modified;
  }
  // A plain file may be written to still: its unterminated last line is
  // left for a later read, where the caller says so.
  options.readUnterminatedLast = read.stream || read.compressed || !request.leaveUnterminatedTail;
  return read;
}

ReadEnd ReadSource(SourceRead& read, const std::optional<Resume>& resume, const ReadHooks& hooks) {
  read.options.source = read.request.path;
  std::uint64_t from = 0;
  std::optional<std::string> expected;
  if (resume) {
    read.format = resume->state.format;
    // With a reader in hand from the outset, TakeBytes feeds at once and no format is looked for
    // in the middle of a file.
    read.reader = sources::ResumeReader(resume->state, read.options);
    from = resume->state.offset;
    expected = resume->before;
  }
  while (true) {
    bool otherFile = false;
    std::uint64_t at = from;
    const Reached reached = [&](const std::string& before) {
      read.earlier = before;
      read.currentStart = from;
      otherFile = expected.has_value() && before != *expected;
      return !otherFile;
    };
    const Take take = [&](std::string_view bytes) {
      TakeBytes(read, bytes, at, hooks.sinks);
      at += bytes.size();
      // Once the reader asks for a restart, the rest of this pass is of no use, so the streaming
      // loop ends.
      return !(read.reader && read.reader->restart);
    };
    const auto quiet = [&] {
      // A quiet session: what it sent so far is read as soon as its format
      // shows, without waiting for 50 lines.
      if (!read.reader && !read.head.empty() && (read.format || sources::DetectFormat(read.head))) {
        Start(read, hooks.sinks);
      }
      if (hooks.quiet) hooks.quiet();
    };
    bool arrived = true;
    if (read.stream) {
      StreamInput(read, take, quiet);
    } else if (read.compressed) {
      arrived = StreamCompressed(read, from, reached, take);
    } else {
      arrived = StreamPlain(read, from, reached, take);
    }
    if (otherFile || !arrived) return ReadEnd::kOtherFile;
    // The source ended before it had enough lines or bytes for TakeBytes to start a reader; what
    // there is must do. An empty source with a given format still gets its reader.
    if (!read.reader) {
      if (read.head.empty() && !read.format) return ReadEnd::kRead;  // an empty file holds no spots
      Start(read, hooks.sinks);
    }
    // Finish is passed over where a restart is already due; the second look catches one that
    // Finish itself brings about.
    if (!read.reader->restart) sources::Finish(*read.reader, hooks.sinks);
    if (!read.reader->restart) return ReadEnd::kRead;
    if (read.stream) throw base::Failure{read.request.path, "standard input cannot be read again"};
    // Too many lines waited for a date: once more from the first of them.
    const sources::ReaderState again = *read.reader->restart;
    // `again` is a copy because the state it came from lives in the reader replaced here.
    read.reader = sources::ResumeReader(again, read.options);
    from = again.offset;
    // The noted bytes belong before the first offset, so comparing them at this one would take the
    // same file for another.
    expected.reset();
  }
}

std::string BytesBefore(const SourceRead& read, std::uint64_t position, std::size_t length) {
  const std::uint64_t earliest = read.currentStart - read.earlier.size();
  const std::uint64_t start = position - std::min<std::uint64_t>(position, length);
  // With 1024 bytes held before a piece at 5000, `earliest` is 3976. Position 5300 and length 1024
  // give start 4276: 724 bytes come from `earlier` and 300 from the piece.
  if (start >= earliest && position <= read.currentStart + read.current.size()) {
    // From the bytes before the piece being fed, then from the piece.
    std::string bytes;
    if (start < read.currentStart) {
      const auto from = static_cast<std::size_t>(start - earliest);
      const auto to = static_cast<std::size_t>(std::min(position, read.currentStart) - earliest);
      bytes.assign(read.earlier, from, to - from);
    }
    if (position > read.currentStart) {
      const std::uint64_t from = std::max(start, read.currentStart) - read.currentStart;
      bytes.append(read.current.substr(static_cast<std::size_t>(from),
                                       static_cast<std::size_t>(position - read.currentStart - from)));
    }
    return bytes;
  }
  // Bytes no longer held are gone from a stream, and a compressed source would have to be
  // decompressed from its start again, so the answer is empty.
  if (read.stream || read.compressed) return {};
  std::string bytes(static_cast<std::size_t>(position - start), '\0');
  bytes.resize(host::ReadSourceAt(read.file, start, bytes.data(), bytes.size()));
  return bytes;
}

std::string ReadWholeSource(const host::Native& native, const std::string& path, std::size_t limit) {
  const host::SourceFile file = host::OpenSourceFile(native, path);
  std::string text;
  const auto take = [&](std::string_view bytes) {
    // Checked before the append, so `text` does not grow past `limit`; a file of just `limit`
    // bytes passes.
    if (text.size() + bytes.size() > limit) throw base::Failure{path, "longer than a plan file may be"};
    text.append(bytes);
    return true;
  };
  std::string first(kFirstBytes, '\0');
  // Standard input is not probed, as the bytes taken could not be put back; it is read as it
  // stands.
  first.resize(file.standardInput ? 0 : host::ReadSourceAt(file, 0, first.data(), first.size()));
  if (IsCompressed(first)) {
    ReadCompressed(file, take);
    return text;
  }
  std::string buffer(kReadSize, '\0');
  for (std::uint64_t at = 0;;) {
    const std::size_t got = file.standardInput ? host::ReadSourceNext(file, buffer.data(), buffer.size())
                                               : host::ReadSourceAt(file, at, buffer.data(), buffer.size());
    if (got == 0) break;
    at += got;
    take(std::string_view(buffer.data(), got));
  }
  return text;
}

}  // namespace dxtally::history::input
