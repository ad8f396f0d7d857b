#include "history/commands/import_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "history/store/source_state.h"

namespace dxtally::history::commands {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStreamCommitEvery = std::chrono::seconds(1);
constexpr std::size_t kReadSize = 1 << 20;
constexpr std::size_t kReportedRejects = 10;

[[noreturn]] void Fail(const std::string& path, int error) { throw store::StoreError(path, std::strerror(error)); }

struct File {
  explicit File(int fd) : fd(fd) {}
  ~File() {
    if (fd >= 0) close(fd);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int fd;
};

std::string FirstBytes(const SourceInput& input, int fd) {
  std::string bytes(store::kFingerprintLength, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(input.path, errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// Waits until standard input has bytes or the batch in hand is due; false
// when it is due first.
bool WaitForInput(int fd, Clock::time_point due) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
  if (left <= 0) return false;
  pollfd wanted{fd, POLLIN, 0};
  const int ready = poll(&wanted, 1, static_cast<int>(left));
  return ready != 0;
}

struct Reading {
  const store::Database& db;
  store::Import& import;
  const SourceInput& input;
  const ParseLine& parse;
  const ClassifySpot& classify;
  store::Batch batch;
  SourceReport report;
  Spot spot;
  Clock::time_point lastCommit = Clock::now();

  void Take(std::string_view line, std::uint64_t position) {
    ++batch.linesRead;
    ++report.linesRead;
    spot = Spot{};
    const LineOutcome outcome = parse(line, spot);
    switch (outcome.kind) {
      case LineOutcome::kSpot:
        spot.source = input.path;
        spot.format = input.format;
        spot.position = position;
        if (input.format == SourceFormat::kNodeDatabase) spot.time = input.now;
        batch.spots.push_back(classify(spot));
        break;
      case LineOutcome::kRejected:
        ++batch.rejected;
        ++report.rejected;
        if (report.firstRejects.size() < kReportedRejects) {
          report.firstRejects.push_back(input.path + ":" + std::to_string(position) + ": " + outcome.reason);
        }
        break;
      case LineOutcome::kSkipped:
        ++batch.skipped;
        ++report.skipped;
        break;
    }
  }

  // Commits what was read so far. Until the read is at its end, the noted
  // size is the position, so that an import stopped midway is not taken for
  // a whole one.
  void Commit() {
    const std::int64_t added = import.totals.spotsAdded;
    const std::int64_t duplicates = import.totals.duplicates;
    store::Commit(db, import, batch);
    report.spotsAdded += import.totals.spotsAdded - added;
    report.duplicates += import.totals.duplicates - duplicates;
    lastCommit = Clock::now();
  }
};

// Reads lines (or dx.dat records) from the batch's position to the end.
void ReadToEnd(Reading& r, int fd) {
  const bool records = r.input.format == SourceFormat::kNodeDatabase;
  std::string buffer;
  std::uint64_t offset = r.batch.position;  // the file offset of buffer[0]
  bool atEnd = false;
  while (!atEnd) {
    if (r.input.stream && !WaitForInput(fd, r.lastCommit + kStreamCommitEvery)) {
      if (r.batch.spots.empty()) {
        r.lastCommit = Clock::now();
      } else {
        r.batch.size = r.batch.position;
        r.Commit();
      }
      continue;
    }
    const std::size_t kept = buffer.size();
    buffer.resize(kept + kReadSize);
    const ssize_t n = read(fd, buffer.data() + kept, kReadSize);
    if (n < 0) {
      buffer.resize(kept);
      if (errno == EINTR) continue;
      Fail(r.input.path, errno);
    }
    buffer.resize(kept + static_cast<std::size_t>(n));
    atEnd = n == 0;
    std::size_t start = 0;
    while (true) {
      std::size_t end = 0;
      std::size_t next = 0;
      if (records) {
        if (buffer.size() - start < store::kNodeRecordSize) break;
        end = next = start + store::kNodeRecordSize;
      } else {
        const std::size_t newline = buffer.find('\n', start);
        if (newline == std::string::npos) {
          // Standard input ends once: a last line without its line end is
          // read now, as there is no next import of it.
          if (!(atEnd && r.input.stream && start < buffer.size())) break;
          end = next = buffer.size();
        } else {
          end = newline;
          next = newline + 1;
        }
        if (end > start && buffer[end - 1] == '\r') --end;
      }
      const std::string_view line(buffer.data() + start, end - start);
      ++r.batch.line;
      r.Take(line, records ? offset + start : r.batch.line);
      start = next;
      r.batch.position = offset + next;
      if (r.batch.spots.size() >= kBatchSpots ||
          (r.input.stream && !r.batch.spots.empty() && Clock::now() - r.lastCommit >= kStreamCommitEvery)) {
        r.batch.size = r.batch.position;
        r.Commit();
      }
    }
    buffer.erase(0, start);
    offset += start;
  }
  r.batch.size = offset + buffer.size();
}

}  // namespace

SourceReport ImportSource(const store::Database& db, store::Import& import, const SourceInput& input,
                          const ParseLine& parse, const ClassifySpot& classify) {
  const File file(input.opened == "-" ? dup(STDIN_FILENO) : open(input.opened.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd < 0) Fail(input.path, errno);
  Reading r{db, import, input, parse, classify, {}, {}, {}, Clock::now()};
  r.report.path = input.path;
  r.batch.path = input.path;
  r.batch.format = input.format;
  r.batch.firstOfFile = true;
  store::ReadPlan plan;
  if (!input.stream) {
    struct stat status {};
    if (fstat(file.fd, &status) != 0) Fail(input.path, errno);
    if (S_ISDIR(status.st_mode)) Fail(input.path, EISDIR);
    const std::string first = FirstBytes(input, file.fd);
    plan = store::PlanRead(store::FindSource(db, input.path), input.format, first,
                           static_cast<std::uint64_t>(status.st_size));
    r.batch.fingerprint = std::string(store::Fingerprint(first));
    r.batch.size = static_cast<std::uint64_t>(status.st_size);
  }
  r.report.start = plan.start;
  r.batch.position = plan.position;
  r.batch.line = plan.line;
  r.batch.state = plan.state;
  if (plan.start == store::Start::kUnchanged) return r.report;
  if (plan.start != store::Start::kNoted) {
    if (!input.stream && lseek(file.fd, static_cast<off_t>(plan.position), SEEK_SET) < 0) Fail(input.path, errno);
    ReadToEnd(r, file.fd);
  }
  r.Commit();
  return r.report;
}

}  // namespace dxtally::history::commands
