#pragma once

// Streaming readers: bytes in, Spots out through a callback. The caller feeds
// a file's bytes in pieces of any size; a reader keeps at most kMaxLineBytes
// of the line it has not seen the end of (a longer line is rejected and passed
// over) and at most kMaxUndated telnet spots waiting for a date, of
// kMaxUndatedBytes at most (beyond that
// it asks to be fed again from the first of them, see Reader::restart), so
// memory stays flat whatever the input.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/sources/telnet_dating.h"
#include "history/spot/spot.h"

namespace dxtally::history::sources {

// The longest line a text format may have, without its line end.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} * 1024;
inline constexpr const char* kOverlongLine = "line longer than 64 KiB";

// The telnet spots a reader holds while nothing dates them yet.
inline constexpr std::size_t kMaxUndated = 4096;
// And the bytes of their calls and comments at most: a capture of long
// lines is then read again rather than held.
inline constexpr std::size_t kMaxUndatedBytes = std::size_t{16} << 20;

// What one read has seen so far; every line of a text format counts once.
struct ReadCounts {
  std::uint64_t spots = 0;
  std::uint64_t rejected = 0;
  std::uint64_t skipped = 0;
};

// Everything a reader needs to go on where it stopped, in this process or in
// a later one: a resumed read starts at `offset` (just after the last line it
// took whole; for dx.dat, after the last whole record), numbers its lines on
// from `line`, and dates telnet lines on from `dating`. With `overlong` set,
// `offset` lies inside a line longer than kMaxLineBytes, whose rest is passed
// over up to its end.
struct ReaderState {
  SourceFormat format = SourceFormat::kDxSpider;
  std::uint64_t offset = 0;
  std::uint64_t line = 0;
  TelnetDating dating;
  ReadCounts counts;
  bool overlong = false;
};

// What the world outside tells a read: the name that positions refer to, the
// clock (a spot more than a day ahead of it is rejected), and for telnet lines
// the date given on the command line and the file's modification time.
struct ReadOptions {
  std::string_view source;
  std::int64_t now = 0;
  // --date, as the UTC midnight that starts the day; kNoTime: not given.
  std::int64_t firstLineDay = kNoTime;
  // The file's modification time, at or after which its last telnet line
  // lies; kNoTime: none (standard input).
  std::int64_t fileTime = kNoTime;
  // Standard input: the clock, at or after which its first telnet line lies
  // (when --date does not date it); kNoTime: not a live feed.
  std::int64_t firstLineAtOrBefore = kNoTime;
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
  std::size_t undatedBytes = 0;
  // Since the first undated line: the state just before it, and the times of
  // the first and the last undated line dated forwards from a day 0, which
  // the line that dates them shifts by whole days.
  bool undatedWaiting = false;
  bool undatedOverflow = false;
  std::uint64_t undatedDropped = 0;
  ReaderState undatedFrom;
  std::int64_t provisionalFirst = 0;
  std::int64_t provisionalLast = 0;
  std::int32_t lastUndatedSecond = 0;
  // Set when more than kMaxUndated spots waited for their date: the read
  // stops, and the caller feeds a reader resumed from this state again from
  // its offset (the first of those lines, now dated). Nothing was handed on
  // since that state.
  std::optional<ReaderState> restart;
  // Where the line in hand starts.
  std::uint64_t lineStart = 0;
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
