#pragma once

// Streaming readers: bytes in, Spots out through a callback. The caller feeds
// a file's bytes in pieces of any size; a reader keeps only the line it has
// not seen the end of, so memory stays flat whatever the input's size.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "history/sources/telnet_dating.h"
#include "history/spot/spot.h"

namespace dxtally::history::sources {

// What one read has seen so far; every line of a text format counts once.
struct ReadCounts {
  std::uint64_t spots = 0;
  std::uint64_t rejected = 0;
  std::uint64_t skipped = 0;
};

// Everything a reader needs to go on where it stopped, in this process or in
// a later one: a resumed read starts at `offset` (just after the last line it
// took whole; for dx.dat, after the last whole record), numbers its lines on
// from `line`, and dates telnet lines on from `dating`.
struct ReaderState {
  SourceFormat format = SourceFormat::kDxSpider;
  std::uint64_t offset = 0;
  std::uint64_t line = 0;
  TelnetDating dating;
  ReadCounts counts;
};

// What the world outside tells a read: the name that positions refer to, the
// clock (a spot more than a day ahead of it is rejected), and for telnet lines
// the date given on the command line and the file's modification time.
struct ReadOptions {
  std::string_view source;
  std::int64_t now = 0;
  // --date, as the UTC midnight that starts the day; kNoTime: not given.
  std::int64_t firstLineDay = kNoTime;
  // The file's modification time; kNoTime: none (standard input).
  std::int64_t fileTime = kNoTime;
  // Whether Finish reads a last line that has no line end. A file that a
  // writer may still be appending to leaves it for a later read.
  bool readUnterminatedLast = true;
};

// Where a read's results go. `spot` receives each spot with the offset just
// after its line; `reject` each line that does not parse, with its number and
// why (counted in the state either way).
struct Sinks {
  std::function<void(Spot& spot, std::uint64_t offsetAfter)> spot;
  std::function<void(std::uint64_t line, std::string_view reason)> reject;
};

// One read of one file, from a state (a fresh one or one kept from before).
struct Reader {
  ReaderState state;
  ReadOptions options;
  // The bytes of a line whose end has not arrived yet.
  std::string pending;
  // Telnet spots read before anything dated them, with the offsets after
  // their lines; the first dated line (or the end of the file) dates them.
  std::vector<Spot> undated;
  std::vector<std::uint64_t> undatedOffsets;
  // Reused for every line, so that a read allocates once.
  Spot spot;
  std::string scratch;
};

// Starts a read of `format` at the beginning of a file.
Reader StartReader(SourceFormat format, const ReadOptions& options);

// Goes on from a kept state: the caller feeds the file's bytes from
// state.offset on.
Reader ResumeReader(const ReaderState& state, const ReadOptions& options);

// Takes the next bytes of the file and hands on every spot of the lines
// they complete.
void Feed(Reader& reader, std::string_view bytes, const Sinks& sinks);

// Ends the file: reads an unterminated last line where the options say so,
// and dates the telnet spots that were waiting for a date.
void Finish(Reader& reader, const Sinks& sinks);

}  // namespace dxtally::history::sources
