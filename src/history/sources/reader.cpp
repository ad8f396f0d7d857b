/*
 * Turns the bytes of a spot file into spots and rejections for the caller's sinks. Feed cuts text
 * into lines, or a node database into fixed-size records, and keeps an unfinished tail in
 * `pending` between calls; each whole line goes through LineRead, whose telnet branch also has to
 * find a date. Telnet spots that nothing dates yet wait in the reader until DateUndated works back
 * from a dated line or, in Finish, from the file's time. Once `restart` is set, Feed and Finish do
 * nothing more, so the caller has to look at it after either call.
 */
#include "history/sources/reader.h"

#include <cstring>

#include "history/sources/dxspider.h"
#include "history/sources/fields.h"
#include "history/sources/node_database.h"
#include "history/sources/rbn.h"
#include "history/sources/telnet.h"

namespace dxtally::history::sources {
namespace {

constexpr const char* kNoDate = "no date for the line (give --date)";

void Reject(Reader& reader, std::uint64_t line, const char* reason, const Sinks& sinks) {
  ++reader.state.counts.rejected;
  if (sinks.reject) sinks.reject(line, reason);
}

// Source and position are filled in here, just before the sink runs, so the line parsers need not
// know them. The sink usually gets the reader's own reused spot and has to copy what it wants to
// keep.
void Deliver(Reader& reader, Spot& spot, std::uint64_t line, std::uint64_t offsetAfter, const Sinks& sinks) {
  spot.source = reader.options.source;
  spot.position = line;
  ++reader.state.counts.spots;
  if (sinks.spot) sinks.spot(spot, offsetAfter);
}

// The provisional times, `undatedFrom` and `lastUndatedSecond` may stay stale: HoldUndated sets
// them again when the next wait begins.
void ForgetUndated(Reader& reader) {
  reader.undated = {};
  reader.undatedOffsets = {};
  reader.undatedBytes = 0;
  reader.undatedDropped = 0;
  reader.undatedWaiting = false;
  reader.undatedOverflow = false;
}

// Dates the waiting telnet spots, the last of them at `last`, the others
// backwards from it, and hands them on in their order. When there were too
// many to hold, the read is to start again from the first of them instead,
// with its date known.
void DateUndated(Reader& reader, std::int64_t last, const Sinks& sinks) {
  if (reader.undatedOverflow) {
    ReaderState again = reader.undatedFrom;
    // The provisional chain has the right gaps but the wrong day, so the first time is shifted by
    // as much as the last. Lines at 23:50 and 00:10 give 85800 and 87000; if the last is really D
    // + 600, the first is D - 600. With `dating.last` set, the second read dates these lines at
    // once and cannot overflow on them again.
    again.dating.last = reader.provisionalFirst + (last - reader.provisionalLast);
    reader.restart = again;
    ForgetUndated(reader);
    return;
  }
  std::int64_t next = last;
  // Until here `spot.time` holds only a second of day. Going backwards, each spot takes the day
  // that puts it nearest to the one after it: with 85800 then 600 and a last time of D + 600, the
  // first becomes D - 600, the evening before.
  for (std::size_t i = reader.undated.size(); i-- > 0;) {
    Spot& spot = reader.undated[i];
    spot.time = i + 1 == reader.undated.size() ? last : DateNearest(next, static_cast<std::int32_t>(spot.time));
    next = spot.time;
  }
  // A second pass, forwards, because the sinks must get the spots in file order while the dates
  // are only known from the end.
  for (std::size_t i = 0; i < reader.undated.size(); ++i) {
    Spot& spot = reader.undated[i];
    if (const char* reason = CheckTime(spot.time, reader.options.now)) {
      Reject(reader, spot.position, reason, sinks);
    } else {
      Deliver(reader, spot, spot.position, reader.undatedOffsets[i], sinks);
    }
  }
  ForgetUndated(reader);
}

// Keeps a spot that nothing dates yet: its line's second of day as its time,
// or only the chain of provisional dates once too many wait.
void HoldUndated(Reader& reader, Spot& spot, std::int32_t secondOfDay, std::uint64_t number,
                 std::uint64_t offsetAfter) {
  if (!reader.undatedWaiting) {
    reader.undatedWaiting = true;
    reader.undatedFrom = reader.state;
    reader.undatedFrom.offset = reader.lineStart;
    reader.undatedFrom.line = number - 1;
    reader.provisionalFirst = reader.provisionalLast = secondOfDay;
  } else {
    reader.provisionalLast = DateNearest(reader.provisionalLast, secondOfDay);
  }
  // Kept up to date even for spots that are dropped, since the line that dates them is matched
  // against the last undated line, held or not.
  reader.lastUndatedSecond = secondOfDay;
  if (reader.undatedOverflow) {
    ++reader.undatedDropped;
    return;
  }
  const std::size_t bytes = spot.dx.size() + spot.spotter.size() + spot.comment.size();
  if (reader.undated.size() >= kMaxUndated || reader.undatedBytes + bytes > kMaxUndatedBytes) {
    // The ones held stay for their messages should nothing date them.
    reader.undatedOverflow = true;
    ++reader.undatedDropped;
    return;
  }
  spot.time = secondOfDay;
  spot.position = number;
  // Copied, because `spot` is the reader's reused one and the next line overwrites it.
  // `undatedOffsets` grows in step, so one index serves both.
  reader.undated.push_back(spot);
  reader.undatedOffsets.push_back(offsetAfter);
  reader.undatedBytes += bytes;
}

// The date comes from the best source at hand: the line's own anchor, then the last dated line,
// then the day given for the first line, then the live clock. The last two serve only until
// `dating.last` is set, after which lines follow each other across midnight in either direction.
void TelnetLineRead(Reader& reader, std::string_view line, std::uint64_t number, std::uint64_t offsetAfter,
                    const Sinks& sinks) {
  Spot& spot = reader.spot;
  const TelnetLine read = ReadTelnetLine(line, reader.scratch, spot);
  TelnetDating& dating = reader.state.dating;
  if (read.result.kind == LineKind::kRejected) {
    Reject(reader, number, read.result.reason, sinks);
    return;
  }
  if (read.result.kind == LineKind::kSkipped) {
    ++reader.state.counts.skipped;
    if (read.anchor != kNoTime) {
      // A line without a spot can still carry a date. It dates the spots waiting before it and
      // then the lines after it.
      if (reader.undatedWaiting) DateUndated(reader, DateNearest(read.anchor, reader.lastUndatedSecond), sinks);
      dating.last = read.anchor;
    }
    return;
  }
  const ReadOptions& options = reader.options;
  if (read.anchor != kNoTime) {
    spot.time = DateNearest(read.anchor, read.secondOfDay);
  } else if (dating.last != kNoTime) {
    spot.time = DateNearest(dating.last, read.secondOfDay);
  } else if (options.firstLineDay != kNoTime && !reader.undatedWaiting) {
    spot.time = options.firstLineDay + read.secondOfDay;
  } else if (options.firstLineAtOrBefore != kNoTime && !reader.undatedWaiting) {
    spot.time = DateAtOrBefore(options.firstLineAtOrBefore, read.secondOfDay);
  } else {
    // Nothing dates it yet: it waits for the first line that is dated.
    HoldUndated(reader, spot, read.secondOfDay, number, offsetAfter);
    return;
  }
  if (reader.undatedWaiting) {
    DateUndated(reader, DateNearest(spot.time, reader.lastUndatedSecond), sinks);
    // This line lies after the restart point and will be read again, so handing it on now would
    // deliver it twice.
    if (reader.restart) return;
  }
  dating.last = spot.time;
  if (const char* reason = CheckTime(spot.time, reader.options.now)) {
    Reject(reader, number, reason, sinks);
    return;
  }
  Deliver(reader, spot, number, offsetAfter, sinks);
}

// One whole line, without its line end; `offsetAfter` is where the next line
// starts.
void LineRead(Reader& reader, std::string_view line, std::uint64_t offsetAfter, const Sinks& sinks) {
  // Counted before the format is looked at, so skipped and rejected lines keep their numbers too.
  const std::uint64_t number = ++reader.state.line;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  LineResult result;
  Spot& spot = reader.spot;
  switch (reader.state.format) {
    case SourceFormat::kDxSpider: result = ReadDxSpiderLine(line, reader.options.now, spot); break;
    case SourceFormat::kRbn: result = ReadRbnLine(line, reader.options.now, spot); break;
    case SourceFormat::kTelnet: TelnetLineRead(reader, line, number, offsetAfter, sinks); return;
    // Not reached: Feed and Finish send this format to RecordRead.
    case SourceFormat::kNodeDatabase: return;
  }
  switch (result.kind) {
    case LineKind::kSpot: Deliver(reader, spot, number, offsetAfter, sinks); break;
    case LineKind::kSkipped: ++reader.state.counts.skipped; break;
    case LineKind::kRejected: Reject(reader, number, result.reason, sinks); break;
  }
}

// A record's position, for spots and rejections alike, is its byte offset in the file;
// `state.line` merely counts records.
void RecordRead(Reader& reader, std::string_view record, std::uint64_t offset, const Sinks& sinks) {
  ++reader.state.line;
  const LineResult result = ReadNodeRecord(record, reader.spot);
  if (result.kind == LineKind::kRejected) {
    Reject(reader, offset, result.reason, sinks);
  } else {
    Deliver(reader, reader.spot, offset, offset + record.size(), sinks);
  }
}

// `state.offset` moves only past whole records, so while `pending` holds part of one, the offset
// still points at its start and a resumed read gets it complete.
void FeedRecords(Reader& reader, std::string_view bytes, const Sinks& sinks) {
  ReaderState& state = reader.state;
  if (!reader.pending.empty()) {
    const std::size_t wanted = kNodeRecordSize - reader.pending.size();
    const std::size_t taken = bytes.size() < wanted ? bytes.size() : wanted;
    reader.pending.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (reader.pending.size() < kNodeRecordSize) return;
    RecordRead(reader, reader.pending, state.offset, sinks);
    state.offset += kNodeRecordSize;
    reader.pending.clear();
  }
  while (bytes.size() >= kNodeRecordSize) {
    RecordRead(reader, bytes.substr(0, kNodeRecordSize), state.offset, sinks);
    state.offset += kNodeRecordSize;
    bytes.remove_prefix(kNodeRecordSize);
  }
  reader.pending.assign(bytes);
}

}  // namespace

// `options.source` is a view, so the name behind it has to outlive the reader.
Reader StartReader(SourceFormat format, const ReadOptions& options) {
  Reader reader;
  reader.state.format = format;
  reader.options = options;
  return reader;
}

Reader ResumeReader(const ReaderState& state, const ReadOptions& options) {
  Reader reader;
  reader.state = state;
  reader.options = options;
  return reader;
}

void Feed(Reader& reader, std::string_view bytes, const Sinks& sinks) {
  if (reader.restart) return;
  if (reader.state.format == SourceFormat::kNodeDatabase) {
    FeedRecords(reader, bytes, sinks);
    return;
  }
  ReaderState& state = reader.state;
  while (!bytes.empty() && !reader.restart) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t length =
        found == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    // The line end is not counted, so 65536 bytes still pass. With 65000 pending and 600 more, the
    // offset moves on by 65600, `pending` is emptied and the rest is passed over, in later calls
    // too, up to the line end. Only there is the line numbered and rejected, once.
    if (state.overlong || reader.pending.size() + length > kMaxLineBytes) {
      // Too long to be a line of any format: passed over, not held.
      state.offset += reader.pending.size() + length;
      reader.pending.clear();
      state.overlong = true;
      if (found == nullptr) return;
      state.offset += 1;
      state.overlong = false;
      Reject(reader, ++state.line, kOverlongLine, sinks);
      bytes.remove_prefix(length + 1);
      continue;
    }
    if (found == nullptr) {
      reader.pending.append(bytes);
      return;
    }
    // Set before the offset moves on, as HoldUndated needs the line's start for a restart.
    reader.lineStart = state.offset;
    state.offset += reader.pending.size() + length + 1;
    // A line that lies whole in this piece is read in place; only one split across pieces is
    // joined in `pending`, which is cleared after the read because the line is a view into it.
    if (reader.pending.empty()) {
      LineRead(reader, bytes.substr(0, length), state.offset, sinks);
    } else {
      reader.pending.append(bytes.substr(0, length));
      LineRead(reader, reader.pending, state.offset, sinks);
      reader.pending.clear();
    }
    bytes.remove_prefix(length + 1);
  }
}

void Finish(Reader& reader, const Sinks& sinks) {
  if (reader.restart) return;
  if (reader.state.overlong && reader.options.readUnterminatedLast) {
    reader.state.overlong = false;
    // The number is worked out, not stored, so `state.line` still counts only lines whose end was
    // seen.
    Reject(reader, reader.state.line + 1, kOverlongLine, sinks);
  }
  if (!reader.pending.empty() && reader.options.readUnterminatedLast) {
    const std::string last = std::move(reader.pending);
    reader.pending.clear();
    // The line is read but not consumed: a later read that finds it whole
    // starts at it again.
    const std::uint64_t offset = reader.state.offset;
    const std::uint64_t lines = reader.state.line;
    reader.lineStart = offset;
    if (reader.state.format == SourceFormat::kNodeDatabase) {
      RecordRead(reader, last, offset, sinks);
    } else {
      LineRead(reader, last, offset, sinks);
    }
    reader.state.line = lines;
    if (reader.restart) return;
  }
  if (!reader.undatedWaiting) return;
  // The file's time bounds its last line: modified at 00:10 with a last line of 23:50, that line
  // belongs to the day before. After an overflow this sets `restart`, so a read can ask to be fed
  // again even at its end.
  if (reader.options.fileTime != kNoTime) {
    DateUndated(reader, DateAtOrBefore(reader.options.fileTime, reader.lastUndatedSecond), sinks);
  } else {
    // Of 5000 short undated spots, 4096 are held and get a message each; the other 904 are only
    // added to the count.
    for (const Spot& spot : reader.undated) Reject(reader, spot.position, kNoDate, sinks);
    // Those not held are counted without a message each.
    reader.state.counts.rejected += reader.undatedDropped;
    ForgetUndated(reader);
  }
}

}  // namespace dxtally::history::sources
