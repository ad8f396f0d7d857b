#include "history/sources/reader.h"

#include <cstring>

#include "history/sources/dxspider.h"
#include "history/sources/fields.h"
#include "history/sources/node_database.h"
#include "history/sources/rbn.h"
#include "history/sources/telnet.h"

namespace dxtally::history::sources {
namespace {

void Reject(Reader& reader, std::uint64_t line, const char* reason, const Sinks& sinks) {
  ++reader.state.counts.rejected;
  if (sinks.reject) sinks.reject(line, reason);
}

void Deliver(Reader& reader, Spot& spot, std::uint64_t line, std::uint64_t offsetAfter, const Sinks& sinks) {
  spot.source = reader.options.source;
  spot.position = line;
  ++reader.state.counts.spots;
  if (sinks.spot) sinks.spot(spot, offsetAfter);
}

// Dates the waiting telnet spots backwards from `after`, the time of the line
// that follows the last of them, and hands them on in their order.
void DateUndated(Reader& reader, std::int64_t after, const Sinks& sinks) {
  std::int64_t next = after;
  for (std::size_t i = reader.undated.size(); i-- > 0;) {
    Spot& spot = reader.undated[i];
    spot.time = DateNearest(next, static_cast<std::int32_t>(spot.time));
    next = spot.time;
  }
  for (std::size_t i = 0; i < reader.undated.size(); ++i) {
    Spot& spot = reader.undated[i];
    if (const char* reason = CheckTime(spot.time, reader.options.now)) {
      Reject(reader, spot.position, reason, sinks);
    } else {
      Deliver(reader, spot, spot.position, reader.undatedOffsets[i], sinks);
    }
  }
  reader.undated.clear();
  reader.undatedOffsets.clear();
}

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
      if (!reader.undated.empty()) DateUndated(reader, read.anchor, sinks);
      dating.last = read.anchor;
    }
    return;
  }
  if (read.anchor != kNoTime) {
    spot.time = DateNearest(read.anchor, read.secondOfDay);
  } else if (dating.last != kNoTime) {
    spot.time = DateNearest(dating.last, read.secondOfDay);
  } else if (reader.options.firstLineDay != kNoTime && reader.undated.empty()) {
    spot.time = reader.options.firstLineDay + read.secondOfDay;
  } else {
    // Nothing dates it yet: it waits for the first line that is dated.
    spot.time = read.secondOfDay;
    spot.position = number;
    reader.undated.push_back(spot);
    reader.undatedOffsets.push_back(offsetAfter);
    return;
  }
  if (!reader.undated.empty()) DateUndated(reader, spot.time, sinks);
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
  const std::uint64_t number = ++reader.state.line;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  LineResult result;
  Spot& spot = reader.spot;
  switch (reader.state.format) {
    case SourceFormat::kDxSpider: result = ReadDxSpiderLine(line, reader.options.now, spot); break;
    case SourceFormat::kRbn: result = ReadRbnLine(line, reader.options.now, spot); break;
    case SourceFormat::kTelnet: TelnetLineRead(reader, line, number, offsetAfter, sinks); return;
    case SourceFormat::kNodeDatabase: return;
  }
  switch (result.kind) {
    case LineKind::kSpot: Deliver(reader, spot, number, offsetAfter, sinks); break;
    case LineKind::kSkipped: ++reader.state.counts.skipped; break;
    case LineKind::kRejected: Reject(reader, number, result.reason, sinks); break;
  }
}

void RecordRead(Reader& reader, std::string_view record, std::uint64_t offset, const Sinks& sinks) {
  ++reader.state.line;
  const LineResult result = ReadNodeRecord(record, reader.spot);
  if (result.kind == LineKind::kRejected) {
    Reject(reader, offset, result.reason, sinks);
  } else {
    Deliver(reader, reader.spot, offset, offset + record.size(), sinks);
  }
}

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
  if (reader.state.format == SourceFormat::kNodeDatabase) {
    FeedRecords(reader, bytes, sinks);
    return;
  }
  ReaderState& state = reader.state;
  if (!reader.pending.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    if (found == nullptr) {
      reader.pending.append(bytes);
      return;
    }
    const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    reader.pending.append(bytes.substr(0, length));
    state.offset += reader.pending.size() + 1;
    LineRead(reader, reader.pending, state.offset, sinks);
    reader.pending.clear();
    bytes.remove_prefix(length + 1);
  }
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    if (found == nullptr) break;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    state.offset += length + 1;
    LineRead(reader, bytes.substr(0, length), state.offset, sinks);
    bytes.remove_prefix(length + 1);
  }
  reader.pending.assign(bytes);
}

void Finish(Reader& reader, const Sinks& sinks) {
  if (!reader.pending.empty() && reader.options.readUnterminatedLast) {
    const std::string last = std::move(reader.pending);
    reader.pending.clear();
    // The line is read but not consumed: a later read that finds it whole
    // starts at it again.
    const std::uint64_t offset = reader.state.offset;
    const std::uint64_t lines = reader.state.line;
    if (reader.state.format == SourceFormat::kNodeDatabase) {
      RecordRead(reader, last, offset, sinks);
    } else {
      LineRead(reader, last, offset, sinks);
    }
    reader.state.line = lines;
  }
  if (!reader.undated.empty()) {
    if (reader.options.fileTime != kNoTime) {
      DateUndated(reader, reader.options.fileTime, sinks);
    } else {
      for (const Spot& spot : reader.undated)
        Reject(reader, spot.position, "no date for the line (give --date)", sinks);
      reader.undated.clear();
      reader.undatedOffsets.clear();
    }
  }
}

}  // namespace dxtally::history::sources
