#include "history/commands/import_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "history/commands/command_error.h"
#include "history/commands/input_bytes.h"
#include "history/sources/detect.h"
#include "history/sources/reader.h"
#include "history/store/rollup.h"

namespace dxtally::history::commands {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStreamCommitEvery = std::chrono::seconds(1);
constexpr auto kStreamPruneEvery = std::chrono::hours(1);
constexpr std::size_t kReadSize = 1 << 20;
constexpr std::size_t kReportedRejects = 10;
// Detection looks at the first 50 lines, or this many bytes of them.
constexpr std::size_t kDetectionBytes = std::size_t{64} * 1024;

[[noreturn]] void Fail(const std::string& path, int error) { throw CommandError{path, std::strerror(error)}; }

struct File {
  explicit File(int fd) : fd(fd) {}
  ~File() {
    if (fd > STDIN_FILENO) close(fd);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int fd;
};

std::string FirstBytes(const std::string& path, int fd) {
  std::string bytes(store::kFingerprintLength, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(path, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// gzip or ZIP: read through the decompressor from the start, and the part
// before the noted position passed over.
bool IsCompressed(std::string_view first) { return first.starts_with("\x1f\x8b") || first.starts_with("PK\x03\x04"); }

// The telnet dating a reader carries from one import to the next, as the
// source row's state.
std::string StateOf(const sources::TelnetDating& dating) {
  return dating.last == kNoTime ? std::string() : std::to_string(dating.last);
}

sources::TelnetDating DatingOf(const std::string& state) {
  sources::TelnetDating dating;
  if (!state.empty()) dating.last = std::stoll(state);
  return dating;
}

struct Reading {
  const store::Database& db;
  store::Import& import;
  const SourceInput& input;
  const ClassifySpot& classify;
  bool stream = false;
  store::Batch batch;
  SourceReport report;
  std::optional<sources::Reader> reader;
  sources::ReadOptions options;
  std::string head;
  std::size_t headLines = 0;
  // The reader's counts at the last commit, so each commit adds its own.
  sources::ReadCounts committedCounts;
  Clock::time_point lastCommit = Clock::now();
  Clock::time_point lastPrune = Clock::now();
  // Spots added to the transaction in hand.
  std::size_t inBatch = 0;

  sources::Sinks Sinks() {
    return {
        [this](Spot& spot, std::uint64_t offsetAfter) { TakeSpot(spot, offsetAfter); },
        [this](std::uint64_t line, std::string_view reason) {
          if (report.firstRejects.size() < kReportedRejects) {
            const char separator = input.format == SourceFormat::kNodeDatabase ? '@' : ':';
            report.firstRejects.push_back(input.path + separator + std::to_string(line) + ": " + std::string(reason));
          }
        }};
  }

  void TakeSpot(Spot& spot, std::uint64_t offsetAfter) {
    spot.format = batch.format;
    if (spot.time == kNoTime) spot.time = input.now;
    // Into the transaction at once: the batch's spots are not held here.
    store::AddSpot(db, import, batch, classify(spot));
    ++inBatch;
    if (inBatch >= (stream ? kStreamBatchSpots : input.batchSpots) ||
        (stream && Clock::now() - lastCommit >= kStreamCommitEvery)) {
      // Everything before offsetAfter is read and counted, nothing after it.
      batch.position = batch.size = offsetAfter;
      batch.line = reader->state.line;
      Commit();
    }
  }

  // Commits the batch with the counts the reader added since the last one.
  void Commit() {
    const sources::ReadCounts now = reader ? reader->state.counts : sources::ReadCounts{};
    batch.rejected = static_cast<std::int64_t>(now.rejected - committedCounts.rejected);
    batch.skipped = static_cast<std::int64_t>(now.skipped - committedCounts.skipped);
    batch.linesRead = static_cast<std::int64_t>(now.spots - committedCounts.spots) + batch.rejected + batch.skipped;
    if (reader) batch.state = StateOf(reader->state.dating);
    const store::ImportTotals before = import.totals;
    store::Commit(db, import, batch);
    committedCounts = now;
    inBatch = 0;
    report.linesRead += import.totals.linesRead - before.linesRead;
    report.spotsAdded += import.totals.spotsAdded - before.spotsAdded;
    report.duplicates += import.totals.duplicates - before.duplicates;
    report.rejected += import.totals.rejected - before.rejected;
    report.skipped += import.totals.skipped - before.skipped;
    lastCommit = Clock::now();
    if (stream && input.keepDays > 0 && lastCommit - lastPrune >= kStreamPruneEvery) {
      store::ApplyRetention(db, input.keepDays);
      store::RollUpMonths(db);
      lastPrune = lastCommit;
    }
  }

  // Feeds the bytes that follow the noted position; the first bytes of a new
  // read wait until they show the format.
  void Take(std::string_view bytes) {
    if (reader) {
      sources::Feed(*reader, bytes, Sinks());
      return;
    }
    head.append(bytes);
    for (const char c : bytes) headLines += c == '\n' ? 1 : 0;
    if (input.format || headLines >= static_cast<std::size_t>(sources::kDetectionLines) ||
        head.size() >= kDetectionBytes) {
      Start();
    }
  }

  void Start() {
    SourceFormat format = SourceFormat::kDxSpider;
    if (input.format) {
      format = *input.format;
    } else if (const auto detected = sources::DetectFormat(head)) {
      format = *detected;
    } else {
      throw CommandError{input.path, std::string(sources::kDetectionExpectation)};
    }
    batch.format = format;
    reader = sources::StartReader(format, options);
    const std::string bytes = std::move(head);
    head.clear();
    sources::Feed(*reader, bytes, Sinks());
  }

  void Resume(const store::SourceRecord& known, const store::ReadPlan& plan) {
    sources::ReaderState state;
    state.format = known.format;
    state.offset = plan.position;
    state.line = plan.line;
    state.dating = DatingOf(plan.state);
    batch.format = known.format;
    reader = sources::ResumeReader(state, options);
  }

  void End() {
    if (!reader) {
      if (head.empty() && !input.format) return;  // an empty file holds no spots
      Start();
    }
    sources::Finish(*reader, Sinks());
    batch.position = reader->state.offset;
    batch.line = reader->state.line;
  }
};

// Waits until standard input has bytes or the batch in hand is due; false
// when it is due first.
bool WaitForInput(Clock::time_point due) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
  if (left <= 0) return false;
  pollfd wanted{STDIN_FILENO, POLLIN, 0};
  return poll(&wanted, 1, static_cast<int>(left)) != 0;
}

// Reads a plain file from `position`, or standard input, to its end.
void ReadPlain(Reading& r, int fd, std::uint64_t position) {
  if (!r.stream && lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0) Fail(r.input.path, errno);
  std::string buffer(kReadSize, '\0');
  std::uint64_t end = position;
  while (true) {
    if (r.stream && !WaitForInput(r.lastCommit + kStreamCommitEvery)) {
      // A quiet session: what it sent so far is read as soon as its format
      // shows, without waiting for 50 lines.
      if (!r.reader && !r.head.empty() && (r.input.format || sources::DetectFormat(r.head))) r.Start();
      if (r.inBatch > 0 && r.reader) {
        r.batch.position = r.batch.size = r.reader->state.offset;
        r.batch.line = r.reader->state.line;
        r.Commit();
      } else {
        r.lastCommit = Clock::now();
      }
      continue;
    }
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(r.input.path, errno);
    if (n == 0) break;
    end += static_cast<std::uint64_t>(n);
    r.Take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  r.End();
  r.batch.size = end;
}

// Reads a compressed file through the decompressor, passing over what lies
// before `position` in its decompressed bytes.
void ReadCompressed(Reading& r, std::uint64_t position, std::uint64_t size) {
  std::uint64_t skip = position;
  ReadInputBytes(r.input.path, [&r, &skip](std::string_view bytes) {
    const std::size_t passed = static_cast<std::size_t>(std::min<std::uint64_t>(skip, bytes.size()));
    skip -= passed;
    if (passed < bytes.size()) r.Take(bytes.substr(passed));
    return true;
  });
  r.End();
  r.batch.size = size;
}

}  // namespace

SourceReport ImportSource(const store::Database& db, store::Import& import, const SourceInput& input,
                          const ClassifySpot& classify) {
  const bool stream = input.path == kStandardInput;
  const File file(stream ? STDIN_FILENO : open(input.path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) Fail(input.path, errno);
  Reading r{db, import, input, classify, stream, {}, {}, std::nullopt, {}, {}, 0, {}, Clock::now(), Clock::now()};
  r.report.path = input.path;
  r.batch.path = input.path;
  r.batch.firstOfFile = true;
  r.options.source = input.path;
  r.options.now = input.now;
  r.options.firstLineDay = input.firstLineDay;
  r.options.readUnterminatedLast = stream;
  if (stream) {
    // Standard input has no date of its own: today's, unless --date gives one.
    if (r.options.firstLineDay == kNoTime) r.options.firstLineDay = input.now - input.now % 86400;
    try {
      ReadPlain(r, file.fd, 0);
    } catch (const CommandError&) {
      store::Abandon(db, import);
      throw;
    }
    r.Commit();
    return r.report;
  }
  struct stat status {};
  if (fstat(file.fd, &status) != 0) Fail(input.path, errno);
  if (S_ISDIR(status.st_mode)) Fail(input.path, EISDIR);
  r.options.fileTime = static_cast<std::int64_t>(status.st_mtime);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::string first = FirstBytes(input.path, file.fd);
  const std::optional<store::SourceRecord> known = store::FindSource(db, input.path);
  const SourceFormat assumed = input.format.value_or(known ? known->format : SourceFormat::kDxSpider);
  const bool compressed = IsCompressed(first);
  const store::ReadPlan plan = store::PlanRead(known, assumed, first, size, compressed);
  r.report.start = plan.start;
  r.report.notedAgain = plan.start == store::Start::kNoted && known.has_value();
  r.batch.fingerprint = std::string(store::Fingerprint(first));
  r.batch.format = assumed;
  if (plan.start == store::Start::kUnchanged) return r.report;
  if (plan.start == store::Start::kNoted) {
    r.batch.position = plan.position;
    r.batch.size = size;
    r.Commit();
    return r.report;
  }
  if (plan.start == store::Start::kGrown) r.Resume(*known, plan);
  r.batch.position = r.batch.size = plan.position;
  r.batch.line = plan.line;
  try {
    if (compressed) {
      ReadCompressed(r, plan.position, size);
    } else {
      ReadPlain(r, file.fd, plan.position);
    }
  } catch (const CommandError&) {
    // The part read since the last commit is read again next time.
    store::Abandon(db, import);
    throw;
  }
  r.Commit();
  return r.report;
}

}  // namespace dxtally::history::commands
