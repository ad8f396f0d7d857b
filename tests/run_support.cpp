/*
 * Runs the tool against a temporary drive and checks what the run left there. RunOn and RunInChild
 * both go through RunCaught, which gives the driver a console that collects into a RunResult and a
 * clock that stands still; the first calls it in this process, the second in a child that sends
 * both streams back as one string. Both take the database's bytes before the run and compare them
 * afterwards. ExpectRunInvariants reads the finished reports back through LinesOf and cross-checks
 * their totals, so it belongs after a run that processed its spots.
 */
#include "run_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "driver/run_driver.h"
#include "host/native.h"
#include "host/process.h"
#include "test_platform.h"

namespace dxtally::testing {

namespace {

// The database as a run found it, to be checked afterwards.
struct DatabaseBefore {
  bool present = false;
  std::string bytes;
};

DatabaseBefore TakeDatabase(const TempDrive& drive) {
  // A FIFO or directory in the database's place also counts as absent and is not opened here; a
  // link to a regular file is followed.
  if (!std::filesystem::is_regular_file(drive.Path("packclus/dx.dat"))) return {};
  return {true, drive.Read("packclus/dx.dat")};
}

void ExpectDatabaseAsBefore(const TempDrive& drive, const DatabaseBefore& before) {
  if (before.present) {
    EXPECT_EQ(drive.Read("packclus/dx.dat"), before.bytes) << "spot database changed";
  }
}

// A run on the drive with the console caught in `result`.
int RunCaught(const TempDrive& drive, const RunOptions& options, RunResult& result) {
  driver::RunEnvironment env;
  env.drive = drive.HostDrive();
  if (options.native != nullptr) env.drive.native = options.native;
  env.console.write = [&result](int stream, std::string_view bytes, host::JournalPriority /*priority*/) {
    (stream == 1 ? result.out : result.err).append(bytes);
  };
  env.console.now = [clock = options.clock] { return clock; };
  env.lockTimeoutMilliseconds = options.lockTimeoutMilliseconds;
  env.summary = options.summary;
  return driver::RunDriver(env);
}

}  // namespace

std::string LastRun(const char* path) { return std::string("last run: ") + path; }

void MakeNode(const TempDrive& drive, const LastRunNode& node) {
  // The second batch continues the numbering of the first: 7 records with 2 unprocessed give 1 to
  // 5 at 14025.0, then 6 and 7 at 99999.0. `unprocessed` must not exceed `records`, or the first
  // count goes negative.
  drive.Write(kDatabase, NumberedSpots(node.records - node.unprocessed, "14025.0 ") +
                             NumberedSpots(node.unprocessed, "99999.0 ", node.records - node.unprocessed + 1));
  for (const char* path : kOutputs) drive.Write(path, LastRun(path));
  // Has to follow the loop, which writes kRunMarker too and would otherwise replace the given
  // text.
  if (node.runMarker) drive.Write(kRunMarker, *node.runMarker);
}

RunResult RunOn(const TempDrive& drive, const RunOptions& options) {
  const DatabaseBefore before = options.databaseMayChange ? DatabaseBefore{} : TakeDatabase(drive);
  RunResult result;
  result.status = RunCaught(drive, options, result);
  if (!options.databaseMayChange) ExpectDatabaseAsBefore(drive, before);
  return result;
}

RunResult RunInChild(const TempDrive& drive, const std::function<bool()>& prepare) {
  const DatabaseBefore before = TakeDatabase(drive);
  std::optional<ChildOutcome> child = RunInChildProcess(
      [&] {
        host::PrepareProcess();  // as the tool's main does: a file-size limit fails a write, not the process
        return prepare();
      },
      [&](std::string& report) {
        RunResult run;
        int status = RunCaught(drive, {}, run);
        // The separator is a char, because a "\0" literal would append nothing.
        report = run.out + '\0' + run.err;
        return status;
      });
  if (!child) return {-2, "", ""};
  std::size_t split = child->report.find('\0');
  // A normal run reports 14 bytes with the NUL at 13, and substr(14) is then a valid empty `err`.
  // Without a NUL the whole report becomes `out`.
  RunResult result{child->status, child->report.substr(0, split),
                   split == std::string::npos ? "" : child->report.substr(split + 1)};
  ExpectDatabaseAsBefore(drive, before);
  return result;
}

std::unique_ptr<Bystander> HoldDriveLockElsewhere(const std::string& directory) {
  return StartBystander([directory](const std::function<void()>& ready) {
    host::NativeHandle lock = host::kNoHandle;
    if (host::HostNative().lockDrive({host::kNoHandle, directory}, 0, &lock).number != 0 || lock == host::kNoHandle) {
      return;
    }
    // Signalled with the lock already held, so the test's own run cannot get in first; the early
    // return above leaves it unsignalled.
    ready();
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  });
}

const std::string& LineAt(const std::vector<std::string>& lines, std::size_t index) {
  // Static, so that the returned reference outlives the call. A found line refers into `lines` and
  // lasts only as long as that vector.
  static const std::string kMissing;
  if (index < lines.size()) return lines[index];
  ADD_FAILURE() << "no line " << index << " among " << lines.size();
  return kMissing;
}

std::vector<std::string> LinesOf(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without CR LF: " << report.substr(start);
      end = report.size();
    }
    lines.push_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

namespace {

// `column` counts from 1: column 18 reads offsets 17 to 20, and "   6" gives 6. A blank field
// makes stoi throw.
int FieldAt(const std::string& line, std::size_t column) { return std::stoi(line.substr(column - 1, 4)); }

// The counts of the ranking rows. A count stands under "###" (or as
// "%digits " when it overflows) and 7 blanks follow it; the test calls never
// end in a digit followed by 7 blanks, and a short call (the record cut by the
// end of the file) makes the fixed columns useless.
std::vector<int> RankingCounts(const std::vector<std::string>& rows) {
  // In "S0011      1         1       " the call's digits are followed by 6 blanks and do not
  // match, while both counts do.
  static const std::regex kCount("(\\d+) {7,8}");
  std::vector<int> counts;
  for (const std::string& row : rows) {
    for (auto m = std::sregex_iterator(row.begin(), row.end(), kCount); m != std::sregex_iterator(); ++m) {
      counts.push_back(std::stoi((*m)[1]));
    }
  }
  return counts;
}

}  // namespace

void ExpectRunInvariants(const TempDrive& drive, int recordsWalked) {
  std::vector<std::string> table = LinesOf(drive.Read("packclus/files/dxtally.dx"));
  std::vector<std::string> chart = LinesOf(drive.Read("packclus/files/dxtally.bar"));
  std::vector<std::string> log = LinesOf(drive.Read("packclus/dxtally.ope"));
  // Fatal, because fixed rows up to table[17] are indexed below; it leaves this function, not the
  // calling test.
  ASSERT_EQ(table.size(), 18u);
  ASSERT_EQ(chart.size(), 17u);

  int bandTotals = 0;
  for (std::size_t row = 2; row < 14; ++row) {
    const std::string& line = table[row];
    int modes = FieldAt(line, 29) + FieldAt(line, 40) + FieldAt(line, 51) + FieldAt(line, 62) + FieldAt(line, 73);
    EXPECT_EQ(FieldAt(line, 18), modes) << line;
    bandTotals += FieldAt(line, 18);
  }
  const std::string& loggers = table[17];
  std::size_t unprocessedAt = loggers.find("DX no procesados:");
  ASSERT_NE(unprocessedAt, std::string::npos);
  // 17 is the length of "DX no procesados:"; stoi skips the blank after it.
  int unprocessed = std::stoi(loggers.substr(unprocessedAt + 17));
  EXPECT_EQ(bandTotals + unprocessed, recordsWalked);

  // The dump lines come before the ranking's header, so the header's index is also their number.
  std::size_t header = 0;
  while (header < log.size() && log[header].rfind("  INDICATIVO #", 0) != 0) ++header;
  ASSERT_LT(header + 2, log.size());
  EXPECT_EQ(static_cast<int>(header), unprocessed) << "one dump line per unprocessed spot";
  std::size_t closingRule = header + 2;
  while (closingRule < log.size() && log[closingRule] != kRule) ++closingRule;
  std::vector<std::string> rows(log.begin() + static_cast<long>(header) + 2,
                                log.begin() + static_cast<long>(closingRule));
  std::vector<int> counts = RankingCounts(rows);
  int total = 0;
  for (int count : counts) total += count;
  EXPECT_EQ(total, recordsWalked);
  // "DX Loggers:" is 11 characters long, and stoi stops at the blanks after the number. Each
  // spotter has one count in the ranking, so the two must agree.
  EXPECT_EQ(static_cast<int>(counts.size()), std::stoi(loggers.substr(11)));
}

}  // namespace dxtally::testing
