// How each failed ending leaves the console, the exit status and every file:
// a failure at every step that can fail, made by the fault injector on real
// files, and the failures a real host makes on demand (a file-size limit, a
// full or read-only file system, file permissions).

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "base/parse_number.h"
#include "fault_injector.h"
#include "run_support.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

const std::string kOldMarker = " 1720000";  // longer than any size these nodes store

// The node of most of these tests: seven spots, one outside the band plan,
// and a run control file that the new size is shorter than.
const LastRunNode kFaultNode{7, 1, kOldMarker};

// What a file holds after a failed run: u untouched (the last run's), e
// empty, d the dump lines only (operator log), p part of a report, c
// complete, s the new size stored (run control file).
void ExpectFiles(const TempDrive& drive, const std::string& states, const std::string& storedSize,
                 const std::string& context) {
  ASSERT_EQ(states.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const char* path = kOutputs[i];
    std::string content = drive.Read(path);
    switch (states[i]) {
      case 'u': EXPECT_EQ(content, path == kRunMarker ? kOldMarker : LastRun(path)) << path << ", " << context; break;
      case 'e': EXPECT_EQ(content, "") << path << ", " << context; break;
      case 'd':
        EXPECT_FALSE(content.empty()) << path << ", " << context;
        EXPECT_EQ(content.find("INDICATIVO"), std::string::npos) << path << ", " << context;
        break;
      case 'c': {
        std::size_t lines = LinesOf(content).size();
        if (path == kBandTable) {
          EXPECT_EQ(lines, 18u) << context;
        }
        if (path == kBarChart) {
          EXPECT_EQ(lines, 17u) << context;
        }
        if (path == kOperatorLog) {
          EXPECT_NE(content.find("DX Loggers:"), std::string::npos) << context;
        }
        break;
      }
      case 'p':
        EXPECT_FALSE(content.empty()) << path << ", " << context;
        EXPECT_EQ(content.find("DX Loggers:"), std::string::npos) << path << ", " << context;
        break;
      case 's': EXPECT_EQ(content, storedSize) << path << ", " << context; break;
      default: ADD_FAILURE() << "no state " << states[i];
    }
  }
}

struct StepFault {
  Call call;
  const char* file;
  int nth;
  int error;
  int step;
  const char* explanation;
  const char* files;  // band table, bar chart, operator log, run control file
  int records = 7;    // the node's database, `unprocessed` of them outside the band plan
  int unprocessed = 1;
};

// Mostly a node of 7 records, one unprocessed. Its calls in order: the probe opens
// and closes the database (step 2); step 3 locks the drive and opens the five
// files; step 4 measures and reads the run control file; the database is
// measured once for the window and before each of the 7 records and the end
// of the loop; each report is written once at its step; step 20 measures the
// database and the run control file, writes and cuts it; step 21 closes.
const StepFault kSmallNodeFaults[] = {
    {Call::kOpen, "dx.dat", 1, 57, 2, "packclus/dx.dat: device input/output error", "uuuu"},
    {Call::kClose, "dx.dat", 1, 51, 2, "packclus/dx.dat: failed: injected failure", "uuuu"},
    {Call::kLock, "packclus", 1, 7, 3, "packclus: out of memory", "uuuu"},
    {Call::kOpen, "dx.dat", 2, 53, 3, "packclus/dx.dat: no such file", "uuuu"},
    {Call::kOpen, "files/dxtally.dx", 1, 70, 3, "packclus/files/dxtally.dx: write-protected", "uuuu"},
    {Call::kOpen, "files/dxtally.bar", 1, 67, 3, "packclus/files/dxtally.bar: too many open files", "euuu"},
    {Call::kOpen, "dxtally.ope", 1, 71, 3, "packclus/dxtally.ope: drive not ready", "eeuu"},
    {Call::kOpen, "dxtally.ctr", 1, 72, 3, "packclus/dxtally.ctr: disk media error", "eeeu"},
    {Call::kSize, "dxtally.ctr", 1, 57, 4, "packclus/dxtally.ctr: device input/output error", "eeeu"},
    {Call::kRead, "dxtally.ctr", 1, 72, 4, "packclus/dxtally.ctr: disk media error", "eeeu"},
    {Call::kSize, "dx.dat", 1, 71, 5, "packclus/dx.dat: drive not ready", "eeeu"},
    {Call::kSize, "dx.dat", 2, 57, 10, "packclus/dx.dat: device input/output error", "eeeu"},
    {Call::kSize, "dx.dat", 9, 57, 10, "packclus/dx.dat: device input/output error", "eedu"},
    {Call::kRead, "dx.dat", 1, 72, 11, "packclus/dx.dat: disk media error", "eeeu"},
    {Call::kWrite, "files/dxtally.dx", 1, 61, 16, "packclus/files/dxtally.dx: disk full", "eedu"},
    {Call::kWrite, "files/dxtally.bar", 1, 61, 17, "packclus/files/dxtally.bar: disk full", "cedu"},
    {Call::kWrite, "dxtally.ope", 1, 61, 19, "packclus/dxtally.ope: disk full", "cceu"},
    {Call::kSize, "dx.dat", 10, 57, 20, "packclus/dx.dat: device input/output error", "cccu"},
    {Call::kSize, "dxtally.ctr", 2, 57, 20, "packclus/dxtally.ctr: device input/output error", "cccu"},
    {Call::kWrite, "dxtally.ctr", 1, 61, 20, "packclus/dxtally.ctr: disk full", "cccu"},
    {Call::kClose, "files/dxtally.dx", 1, 57, 21, "packclus/files/dxtally.dx: device input/output error", "cccs"},
    {Call::kClose, "dxtally.ctr", 1, 72, 21, "packclus/dxtally.ctr: disk media error", "cccs"},
    // A capped window measures the database again for its start.
    {Call::kSize, "dx.dat", 2, 57, 6, "packclus/dx.dat: device input/output error", "eeeu", 4001, 1},
    // 800 dump lines pass the 64 KiB write block during the walk.
    {Call::kWrite, "dxtally.ope", 1, 7, 12, "packclus/dxtally.ope: out of memory", "eeeu", 810, 800},
};

std::string Describe(const StepFault& fault) {
  return std::string(fault.file) + " call " + std::to_string(static_cast<int>(fault.call)) + " #" +
         std::to_string(fault.nth);
}

TEST(Faults, AFailureAtEachStepEndsTheRunAsTheTableOfEndingsSays) {
  for (const StepFault& fault : kSmallNodeFaults) {
    TempDrive drive;
    MakeNode(drive, {fault.records, fault.unprocessed, kOldMarker});
    FaultInjector injector;
    injector.Fail(fault.call, fault.file, fault.nth, static_cast<base::ErrorNumber>(fault.error));
    RunResult run = RunOn(drive, {.native = injector.NativeCalls()});
    EXPECT_EQ(run.out, "qrx.....\n") << Describe(fault);
    EXPECT_EQ(run.err, FatalReport(fault.error, fault.step, fault.explanation)) << Describe(fault);
    EXPECT_EQ(run.status, fault.error) << Describe(fault);
    ExpectFiles(drive, fault.files, " 602", Describe(fault));
  }
}

TEST(Faults, ASpotterCountPastTheSixteenBitsEndsTheRunAtTheTally) {
  // The database grows during the run by 32768 spots of one spotter, spread
  // over two bands so that no band count overflows before the tally does.
  TempDrive drive;
  MakeNode(drive, kFaultNode);
  std::string heavy;
  for (int i = 0; i < 32768; ++i) heavy += SpotRecord(i % 2 == 0 ? "14025.0 " : " 7005.5", "S0001");
  FaultInjector injector;
  injector.Before(Call::kSize, "dx.dat", [&](int n) {
    if (n == 2) drive.AppendTo(kDatabase, heavy);
  });
  RunResult run = RunOn(drive, {.native = injector.NativeCalls(), .databaseMayChange = true});
  EXPECT_EQ(run.err, FatalReport(6, 13, "a count passed 32767"));
  EXPECT_EQ(run.status, 6);
  ExpectFiles(drive, "eedu", "", "overflow");
}

TEST(Faults, UnexpectedFailuresOfTheProcessEndTheRunLikeAnyOther) {
  const struct {
    std::function<void()> fail;
    int number;
    const char* explanation;
  } cases[] = {
      {[] { throw std::bad_alloc(); }, 7, "out of memory"},
      {[] { throw std::runtime_error("something else"); }, 51, "failed: something else"},
      {[] { throw 42; }, 51, "failed: unexpected failure"},
  };
  for (const auto& c : cases) {
    TempDrive drive;
    MakeNode(drive, kFaultNode);
    FaultInjector injector;
    injector.Before(Call::kRead, "dx.dat", [&](int) { c.fail(); });
    RunResult run = RunOn(drive, {.native = injector.NativeCalls()});
    EXPECT_EQ(run.err, FatalReport(c.number, 11, c.explanation));
    EXPECT_EQ(run.status, c.number);
    ExpectFiles(drive, "eeeu", "", c.explanation);
  }
}

TEST(Faults, ADatabaseThatShrinksBetweenTwoRecordsEndsTheWalkWithoutStaleBytes) {
  // Before the 4th record the database loses its last three and a half
  // records; the record that straddles the new end reads only what is left.
  TempDrive drive;
  MakeNode(drive, {7, 0, kOldMarker});
  const std::int64_t newSize = 3 * 86 + 43;
  FaultInjector injector;
  injector.Before(Call::kSize, "dx.dat", [&](int n) {
    if (n == 1 + 4) std::filesystem::resize_file(drive.Path(kDatabase), static_cast<std::uintmax_t>(newSize));
  });
  RunResult run = RunOn(drive, {.native = injector.NativeCalls(), .databaseMayChange = true});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  // Four records walked: three whole, and 43 bytes of the fourth, whose
  // spotter field is gone, so it counts as a spotter of its own with an
  // empty call rather than as S0004.
  ExpectRunInvariants(drive, 4);
  std::string log = drive.Read(kOperatorLog);
  EXPECT_EQ(log.find("S0004"), std::string::npos);
  EXPECT_NE(log.find("S0003"), std::string::npos);
  EXPECT_EQ(LineAt(LinesOf(drive.Read(kBandTable)), 17), "DX Loggers: 4     DX no procesados: 0");
  EXPECT_EQ(drive.Read(kRunMarker), " " + std::to_string(newSize));
}

TEST(Faults, AStoreStoppedHalfWayLeavesTheOldSizeOrTheNewOne) {
  // Stopped before the write, the file keeps the old size; stopped between
  // the write and the cut, it reads as the new one. The next run shows it.
  const struct {
    Call call;
    const char* previousCount;
  } cases[] = {
      {Call::kWrite, "20000"},  // 1720000 / 86
      {Call::kCut, "7"},        // 602 / 86
  };
  for (const auto& c : cases) {
    TempDrive drive;
    MakeNode(drive, kFaultNode);
    FaultInjector injector;
    injector.Fail(c.call, "dxtally.ctr", 1, base::kDiskFull);
    RunResult failed = RunOn(drive, {.native = injector.NativeCalls()});
    EXPECT_EQ(failed.err, FatalReport(61, 20, "packclus/dxtally.ctr: disk full"));
    RunResult next = RunOn(drive);
    EXPECT_EQ(next.status, 0);
    const std::string footer = LineAt(LinesOf(drive.Read(kBandTable)), 16);
    EXPECT_NE(footer.find(std::string("#DX anteriores: ") + c.previousCount + " ("), std::string::npos) << footer;
    EXPECT_EQ(drive.Read(kRunMarker), " 602");
  }
  TempDrive drive;
  MakeNode(drive, kFaultNode);
  FaultInjector injector;
  injector.Fail(Call::kCut, "dxtally.ctr", 1, base::kDiskFull);
  RunOn(drive, {.native = injector.NativeCalls()});
  EXPECT_EQ(drive.Read(kRunMarker), " 602 000") << "the new text and a blank over the old one";
  EXPECT_EQ(base::ParseNumber(drive.Read(kRunMarker)), 602.0);
}

// ---- failures a real host makes on demand

TEST(Faults, AFileSizeLimitFailsTheWriteThatPassesIt) {
  const struct {
    int records;
    int unprocessed;
    std::uint64_t limit;
    int step;
    const char* path;
    const char* files;
  } cases[] = {
      {5, 0, 0, 7, kOperatorLog, "eeeu"},           // the refusal line
      {7, 1, 1000, 16, kBandTable, "pedu"},         // the band table, as far as the limit
      {810, 800, 20000, 12, kOperatorLog, "eedu"},  // the dump lines during the walk
      {47, 40, 3000, 19, kOperatorLog, "ccdu"},     // the ranking after 40 dump lines
  };
  for (const auto& c : cases) {
    TempDrive drive;
    MakeNode(drive, {c.records, c.unprocessed, kOldMarker});
    RunResult run = RunInChild(drive, [&] { return LimitFileSize(c.limit); });
    if (run.status == -2) GTEST_SKIP() << "cannot set a file-size limit in a child process here";
    const std::string context = std::string(c.path) + " at " + std::to_string(c.step);
    EXPECT_EQ(run.err, FatalReport(61, c.step, std::string(c.path) + ": disk full")) << context;
    EXPECT_EQ(run.status, 61) << context;
    ExpectFiles(drive, c.files, "", context);
    if (c.limit > 0) {
      EXPECT_EQ(drive.Read(c.path).size(), c.limit) << "the bytes below the limit, " << context;
    }
  }
}

TEST(Faults, AFullTableOfOpenFilesEndsTheRunAtTheOpeningThatMetIt) {
  // Room for four more: the node directory, the drive's lock, the database
  // and the directory of the reports; the band table is one too many.
  TempDrive drive;
  MakeNode(drive, kFaultNode);
  RunResult run = RunInChild(drive, [] { return LimitOpenFiles(4); });
  if (run.status == -2) GTEST_SKIP() << "cannot limit the open files of a child process here";
  EXPECT_EQ(run.err, FatalReport(67, 3, "packclus/files/dxtally.dx: too many open files"));
  EXPECT_EQ(run.status, 67);
  ExpectFiles(drive, "uuuu", "", "open files");
}

// A tmpfs mounted on a fresh directory, where this process may mount one.
struct ScratchFileSystem {
  std::string root;
  bool mounted = false;
  explicit ScratchFileSystem(const TempDrive& drive) : root(drive.Path("fs")) {
    std::filesystem::create_directory(root);
    mounted = MountScratchFileSystem(root, 64);
  }
  ~ScratchFileSystem() {
    if (mounted) UnmountScratchFileSystem(root);
  }
};

TEST(Faults, AFullOrReadOnlyFileSystemFailsAsTheHostSays) {
  TempDrive outer;
  ScratchFileSystem fs(outer);
  if (!fs.mounted) GTEST_SKIP() << "cannot mount a scratch file system here (Linux, as root)";
  TempDrive drive(TempDrive::kEmpty);
  const std::string ownRoot = drive.root;
  drive.root = fs.root;  // the node lives on the scratch file system
  drive.MakeDirectory("packclus/files");
  MakeNode(drive, kFaultNode);
  // The file system fills up to the last byte just before the band table is
  // written (cutting the reports at step 3 gave their space back).
  FaultInjector injector;
  injector.Before(Call::kWrite, "files/dxtally.dx", [&](int) {
    std::string block(4096, 'f');
    FILE* filler = std::fopen(drive.Path("filler").c_str(), "wb");
    if (filler == nullptr) return;
    std::setvbuf(filler, nullptr, _IONBF, 0);
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    while (std::fputc('f', filler) != EOF) {
    }
    std::fclose(filler);
  });
  RunResult full = RunOn(drive, {.native = injector.NativeCalls()});
  EXPECT_EQ(full.err, FatalReport(61, 16, "packclus/files/dxtally.dx: disk full"));
  // Nothing more fits: not even the operator log's dump line.
  ExpectFiles(drive, "eeeu", "", "full");

  ASSERT_TRUE(RemountReadOnly(fs.root));
  RunResult readOnly = RunOn(drive);
  EXPECT_EQ(readOnly.err, FatalReport(70, 3, "packclus/files/dxtally.dx: write-protected"));
  EXPECT_EQ(readOnly.status, 70);
  drive.root = ownRoot;
}

// Runs the tool as an unprivileged user, where permissions refuse access: as
// the superuser, the child becomes the unprivileged user after handing it the
// drive.
RunResult RunUnprivileged(const TempDrive& drive) {
  if (!RunningAsSuperuser()) return RunInChild(drive, [] { return true; });
  if (!GiveTreeToUnprivilegedUser(drive.root)) return {-2, "", ""};
  return RunInChild(drive, [] { return BecomeUnprivilegedUser(); });
}

void MakeReadOnly(const std::string& path) {
  using std::filesystem::perms;
  std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read);
}

TEST(Faults, AReadOnlyReportOrRunMarkerIsAccessDenied) {
  const char* const files[] = {"uuuu", "euuu", "eeuu", "eeeu"};
  for (int i = 0; i < 4; ++i) {
    TempDrive drive;
    MakeNode(drive, kFaultNode);
    MakeReadOnly(drive.Path(kOutputs[i]));
    RunResult run = RunUnprivileged(drive);
    if (run.status == -2) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(run.out, "qrx.....\n") << kOutputs[i];
    EXPECT_EQ(run.err, FatalReport(75, 3, std::string(kOutputs[i]) + ": access denied")) << kOutputs[i];
    EXPECT_EQ(run.status, 75);
    ExpectFiles(drive, files[i], "", kOutputs[i]);
  }
}

TEST(Faults, AReadOnlyDatabaseStillRuns) {
  TempDrive drive;
  MakeNode(drive, kFaultNode);
  MakeReadOnly(drive.Path(kDatabase));
  RunResult run = RunUnprivileged(drive);
  if (run.status == -2) GTEST_SKIP() << "cannot run as an unprivileged user here";
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  EXPECT_EQ(run.status, 0);
  ExpectRunInvariants(drive, 7);
}

}  // namespace
}  // namespace dxtally::testing
