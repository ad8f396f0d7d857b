#include "history/commands/import_source.h"

#include <chrono>

#include "history/commands/command_error.h"
#include "history/input/source_read.h"
#include "history/store/rollup.h"

namespace dxtally::history::commands {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStreamCommitEvery = std::chrono::seconds(1);
constexpr auto kStreamPruneEvery = std::chrono::hours(1);
constexpr std::int64_t kMinutesPerDay = std::int64_t{24} * 60;
constexpr std::size_t kReportedRejects = 10;

// What a reader carries from one import to the next, as the source row's
// state: the time of the last dated telnet line, and "L" before it while a
// line longer than any format's is being passed over.
std::string StateOf(const sources::ReaderState& state) {
  std::string text = state.overlong ? "L" : "";
  if (state.dating.last != kNoTime) text += std::to_string(state.dating.last);
  return text;
}

void TakeState(const std::string& text, sources::ReaderState& state) {
  std::string_view rest = text;
  state.overlong = rest.starts_with('L');
  if (state.overlong) rest.remove_prefix(1);
  if (!rest.empty()) state.dating.last = std::stoll(std::string(rest));
}

// The accounting of one import of one source: every spot goes into the
// transaction in hand as it is read, and each commit notes how far the read
// got and adds the reader's counts since the last one.
struct Commits {
  const store::Database& db;
  store::Import& import;
  const SourceInput& input;
  const ClassifySpot& classify;
  input::SourceRead& read;
  store::Batch batch;
  SourceReport report;
  sources::ReadCounts committedCounts;
  Clock::time_point lastCommit = Clock::now();
  Clock::time_point lastPrune = Clock::now();
  std::size_t inBatch = 0;
  // The spot in hand, its strings' room kept from one spot to the next.
  store::StoredSpot stored;

  const sources::Reader& Reader() const { return *read.reader; }

  void Note(std::uint64_t position) {
    batch.position = position;
    batch.line = Reader().state.line;
    batch.tail = input::BytesBefore(read, position, store::kTailLength);
  }

  void TakeSpot(Spot& spot, std::uint64_t offsetAfter) {
    spot.format = batch.format = Reader().state.format;
    if (spot.time == kNoTime) spot.time = input.now;
    classify(spot, stored);
    store::AddSpot(db, import, batch, stored);
    ++inBatch;
    if (inBatch >= (read.stream ? kStreamBatchSpots : input.batchSpots) ||
        (read.stream && Clock::now() - lastCommit >= kStreamCommitEvery)) {
      // Everything before offsetAfter is read and counted, nothing after it.
      Note(offsetAfter);
      // A compressed file's size is noted once it is read whole: the same
      // size and identity say it needs no read at all.
      batch.size = read.stream ? offsetAfter : read.compressed ? 0 : read.facts.size;
      Commit();
    }
  }

  void TakeReject(std::uint64_t line, std::string_view reason) {
    if (report.firstRejects.size() >= kReportedRejects) return;
    const char separator = read.format == SourceFormat::kNodeDatabase ? '@' : ':';
    report.firstRejects.push_back(input.path + separator + std::to_string(line) + ": " + std::string(reason));
  }

  // A quiet standard input: the spots in hand are committed.
  void Quiet() {
    if (inBatch > 0 && read.reader) {
      Note(Reader().state.offset);
      batch.size = batch.position;
      Commit();
    } else {
      lastCommit = Clock::now();
    }
  }

  // Commits the batch with the counts the reader added since the last one.
  void Commit() {
    const sources::ReadCounts now = read.reader ? Reader().state.counts : sources::ReadCounts{};
    batch.rejected = static_cast<std::int64_t>(now.rejected - committedCounts.rejected);
    batch.skipped = static_cast<std::int64_t>(now.skipped - committedCounts.skipped);
    batch.linesRead = static_cast<std::int64_t>(now.spots - committedCounts.spots) + batch.rejected + batch.skipped;
    if (read.reader) batch.state = StateOf(Reader().state);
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
    if (read.stream && input.keepDays > 0 && lastCommit - lastPrune >= kStreamPruneEvery) {
      store::ApplyRetention(db, input.keepDays, &import);
      // A live feed repeats what it said minutes ago, not a day before the
      // kept window: the once-keys older than that would only pile up.
      store::ForgetPrunedBefore(db, import, import.prunedBefore - kMinutesPerDay);
      store::RollUpMonths(db);
      lastPrune = lastCommit;
    }
  }

  input::ReadHooks Hooks() {
    return {{[this](Spot& spot, std::uint64_t offsetAfter) { TakeSpot(spot, offsetAfter); },
             [this](std::uint64_t line, std::string_view reason) { TakeReject(line, reason); }},
            [this] { Quiet(); }};
  }
};

std::optional<input::Resume> ResumeOf(const store::ReadPlan& plan, SourceFormat format) {
  if (plan.start != store::Start::kGrown && plan.start != store::Start::kUnchanged) return std::nullopt;
  input::Resume resume;
  resume.state.format = format;
  resume.state.offset = plan.position;
  resume.state.line = plan.line;
  TakeState(plan.state, resume.state);
  resume.before = plan.before;
  return resume;
}

}  // namespace

SourceReport ImportSource(const store::Database& db, store::Import& import, const SourceInput& input,
                          const ClassifySpot& classify) {
  input::SourceRequest request{input.path, input.format, input.now, input.firstLineDay, true, input.native};
  input::SourceRead read = input::OpenSource(request);
  Commits c{db, import, input, classify, read, {}, {}, {}, Clock::now(), Clock::now(), 0, {}};
  c.report.path = input.path;
  c.batch.path = input.path;
  c.batch.firstOfFile = true;
  c.batch.identity = {read.facts.volume, read.facts.fileId};
  c.batch.fingerprint = std::string(store::Fingerprint(read.firstBytes));
  if (read.stream) {
    try {
      input::ReadSource(read, std::nullopt, c.Hooks());
    } catch (const base::Failure&) {
      store::Abandon(db, import);
      throw;
    }
    if (read.reader) c.Note(c.Reader().state.offset);
    c.batch.size = read.sizeRead;
    c.Commit();
    return c.report;
  }
  const std::optional<store::SourceRecord> known = store::FindSource(db, input.path);
  const SourceFormat assumed = input.format.value_or(known ? known->format : SourceFormat::kDxSpider);
  c.batch.format = assumed;
  store::ReadPlan plan =
      store::PlanRead(known, assumed, {read.firstBytes, read.facts.size, read.compressed, c.batch.identity});
  const bool compressedAsNoted = read.compressed && plan.start == store::Start::kUnchanged;
  std::optional<input::ReadEnd> end;
  try {
    if (plan.start != store::Start::kNoted && !compressedAsNoted) {
      end = input::ReadSource(read, ResumeOf(plan, assumed), c.Hooks());
      if (end == input::ReadEnd::kOtherFile) {
        plan = store::PlanOtherFile(assumed, read.facts.size);
        if (plan.start != store::Start::kNoted) {
          read.reader.reset();
          end = input::ReadSource(read, std::nullopt, c.Hooks());
        }
      }
    }
  } catch (const base::Failure&) {
    // The part read since the last commit is read again next time.
    store::Abandon(db, import);
    throw;
  }
  c.report.start = plan.start;
  if (plan.start == store::Start::kUnchanged || compressedAsNoted) {
    c.report.start = store::Start::kUnchanged;
    // Nothing new, unless a tail passed over moved the position.
    if (!read.reader || (read.reader->state.offset == plan.position && c.inBatch == 0)) return c.report;
  }
  c.report.notedAgain = plan.start == store::Start::kNoted && known.has_value();
  if (plan.start == store::Start::kNoted) {
    c.batch.position = plan.position;
    c.batch.size = read.facts.size;
    std::string tail(std::min<std::uint64_t>(plan.position, store::kTailLength), '\0');
    tail.resize(host::ReadSourceAt(read.file, plan.position - tail.size(), tail.data(), tail.size()));
    c.batch.tail = tail;
    c.Commit();
    return c.report;
  }
  if (read.reader) {
    c.Note(c.Reader().state.offset);
  } else {
    c.batch.position = 0;  // an empty file
  }
  c.batch.size = read.sizeRead;
  c.Commit();
  return c.report;
}

}  // namespace dxtally::history::commands
