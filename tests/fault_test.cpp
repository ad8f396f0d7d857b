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

// The outputs of a run on `node` that nothing disturbs, as a failed run's
// finished reports must be byte for byte.
std::vector<std::string> CleanRunOutputs(const LastRunNode& node) {
  TempDrive drive;
  MakeNode(drive, node);
  EXPECT_EQ(RunOn(drive).status, 0);
  std::vector<std::string> outputs;
  for (const char* path : kOutputs) outputs.push_back(drive.Read(path));
  return outputs;
}

// Names beneath the node's two directories that no run of the node leaves:
// a new file not renamed over its name nor removed.
std::vector<std::string> LeftNewFiles(const TempDrive& drive) {
  std::vector<std::string> left;
  for (const char* directory : {"packclus", "packclus/files"}) {
    for (const auto& entry : std::filesystem::directory_iterator(drive.Path(directory))) {
      if (entry.path().filename().string().front() == '.') left.push_back(entry.path().string());
    }
  }
  return left;
}

// What a file holds after a failed run: u untouched (the last run's), e
// empty, c new and complete (byte for byte a clean run's), s the new size
// stored (run control file); and no new file is left anywhere.
void ExpectFiles(const TempDrive& drive, const std::string& states, const std::vector<std::string>& clean,
                 const std::string& context) {
  ASSERT_EQ(states.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const char* path = kOutputs[i];
    std::string content = drive.Read(path);
    switch (states[i]) {
      case 'u': EXPECT_EQ(content, path == kRunMarker ? kOldMarker : LastRun(path)) << path << ", " << context; break;
      case 'e': EXPECT_EQ(content, "") << path << ", " << context; break;
      case 'c':
      case 's': EXPECT_EQ(content, clean.at(i)) << path << ", " << context; break;
      default: ADD_FAILURE() << "no state " << states[i];
    }
  }
  EXPECT_EQ(LeftNewFiles(drive), std::vector<std::string>{}) << context;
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

// Mostly a node of 7 records, one unprocessed. Its calls in order: step 2
// holds the drive's root, the node directory and the reports' directory,
// then the probe opens and closes the database; step 3 locks the drive,
// opens the database, and begins each of the four new files (the name
// looked at, whether it may be written, the new file created and given the
// old one's permission bits), then opens the run control file; step 4
// measures and reads it; the database is measured once for the window and
// before each of the 7 records and the end of the loop; each report is
// written, synced, closed and renamed at its step; step 20 measures the
// database and does the same for the run control file; step 21 closes the
// database and syncs the two directories.
const StepFault kSmallNodeFaults[] = {
    {Call::kOpenDirectory, "packclus", 1, 57, 2, "packclus/dx.dat: device input/output error", "uuuu"},
    {Call::kOpenDirectory, "files", 1, 72, 2, "packclus/files/dxtally.dx: disk media error", "uuuu"},
    {Call::kOpen, "dx.dat", 1, 57, 2, "packclus/dx.dat: device input/output error", "uuuu"},
    {Call::kClose, "dx.dat", 1, 51, 2, "packclus/dx.dat: failed: injected failure", "uuuu"},
    {Call::kLock, "packclus", 1, 7, 3, "packclus: out of memory", "uuuu"},
    {Call::kOpen, "dx.dat", 2, 53, 3, "packclus/dx.dat: no such file", "uuuu"},
    {Call::kCreate, "files/dxtally.dx", 1, 70, 3, "packclus/files/dxtally.dx: write-protected", "uuuu"},
    {Call::kCreate, "files/dxtally.bar", 1, 67, 3, "packclus/files/dxtally.bar: too many open files", "uuuu"},
    {Call::kCheckAccess, "dxtally.ope", 1, 71, 3, "packclus/dxtally.ope: drive not ready", "uuuu"},
    {Call::kSetPermissions, "dxtally.ope", 1, 57, 3, "packclus/dxtally.ope: device input/output error", "uuuu"},
    {Call::kCreate, "dxtally.ctr", 1, 72, 3, "packclus/dxtally.ctr: disk media error", "uuuu"},
    {Call::kOpen, "dxtally.ctr", 1, 72, 3, "packclus/dxtally.ctr: disk media error", "uuuu"},
    {Call::kSize, "dxtally.ctr", 1, 57, 4, "packclus/dxtally.ctr: device input/output error", "uuuu"},
    {Call::kRead, "dxtally.ctr", 1, 72, 4, "packclus/dxtally.ctr: disk media error", "uuuu"},
    {Call::kSize, "dx.dat", 1, 71, 5, "packclus/dx.dat: drive not ready", "uuuu"},
    {Call::kSize, "dx.dat", 2, 57, 10, "packclus/dx.dat: device input/output error", "uuuu"},
    {Call::kSize, "dx.dat", 9, 57, 10, "packclus/dx.dat: device input/output error", "uuuu"},
    {Call::kRead, "dx.dat", 1, 72, 11, "packclus/dx.dat: disk media error", "uuuu"},
    {Call::kWrite, "files/dxtally.dx", 1, 61, 16, "packclus/files/dxtally.dx: disk full", "uuuu"},
    {Call::kSync, "files/dxtally.dx", 1, 57, 16, "packclus/files/dxtally.dx: device input/output error", "uuuu"},
    {Call::kClose, "files/dxtally.dx", 1, 57, 16, "packclus/files/dxtally.dx: device input/output error", "uuuu"},
    {Call::kRename, "files/dxtally.dx", 1, 61, 16, "packclus/files/dxtally.dx: disk full", "uuuu"},
    {Call::kWrite, "files/dxtally.bar", 1, 61, 17, "packclus/files/dxtally.bar: disk full", "cuuu"},
    {Call::kRename, "files/dxtally.bar", 1, 75, 17, "packclus/files/dxtally.bar: access denied", "cuuu"},
    {Call::kWrite, "dxtally.ope", 1, 61, 19, "packclus/dxtally.ope: disk full", "ccuu"},
    {Call::kSync, "dxtally.ope", 1, 72, 19, "packclus/dxtally.ope: disk media error", "ccuu"},
    {Call::kSize, "dx.dat", 10, 57, 20, "packclus/dx.dat: device input/output error", "cccu"},
    {Call::kWrite, "dxtally.ctr", 1, 61, 20, "packclus/dxtally.ctr: disk full", "cccu"},
    {Call::kRename, "dxtally.ctr", 1, 61, 20, "packclus/dxtally.ctr: disk full", "cccu"},
    {Call::kClose, "dx.dat", 2, 57, 21, "packclus/dx.dat: device input/output error", "cccs"},
    {Call::kSyncDirectory, "files", 1, 57, 21, "packclus/files: device input/output error", "cccs"},
    {Call::kSyncDirectory, "packclus", 1, 72, 21, "packclus: disk media error", "cccs"},
    // A capped window measures the database again for its start.
    {Call::kSize, "dx.dat", 2, 57, 6, "packclus/dx.dat: device input/output error", "uuuu", 4001, 1},
    // 800 dump lines pass the 64 KiB write block during the walk.
    {Call::kWrite, "dxtally.ope", 1, 7, 12, "packclus/dxtally.ope: out of memory", "uuuu", 810, 800},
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
    ExpectFiles(drive, fault.files, CleanRunOutputs({fault.records, fault.unprocessed, kOldMarker}), Describe(fault));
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
  ExpectFiles(drive, "uuuu", {}, "overflow");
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
    ExpectFiles(drive, "uuuu", {}, c.explanation);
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

TEST(Faults, AStoreStoppedHalfWayLeavesTheOldSize) {
  // Stopped at the write, the sync or the rename of the new file, the run
  // control file keeps the old size whole; the next run shows it, and stores
  // the new one.
  for (Call call : {Call::kWrite, Call::kSync, Call::kRename}) {
    TempDrive drive;
    MakeNode(drive, kFaultNode);
    FaultInjector injector;
    injector.Fail(call, "dxtally.ctr", 1, base::kDiskFull);
    RunResult failed = RunOn(drive, {.native = injector.NativeCalls()});
    EXPECT_EQ(failed.err, FatalReport(61, 20, "packclus/dxtally.ctr: disk full"));
    EXPECT_EQ(drive.Read(kRunMarker), kOldMarker);
    RunResult next = RunOn(drive);
    EXPECT_EQ(next.status, 0);
    const std::string footer = LineAt(LinesOf(drive.Read(kBandTable)), 16);
    EXPECT_NE(footer.find("#DX anteriores: 20000 ("), std::string::npos) << footer;  // 1720000 / 86
    EXPECT_EQ(drive.Read(kRunMarker), " 602");
  }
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
      // The refusal line, after the two reports were replaced by empty ones.
      {5, 0, 0, 7, kOperatorLog, "eeuu"},
      {7, 1, 1000, 16, kBandTable, "uuuu"},         // the band table, as far as the limit
      {810, 800, 20000, 12, kOperatorLog, "uuuu"},  // the dump lines during the walk
      {47, 40, 3000, 19, kOperatorLog, "ccuu"},     // the ranking after 40 dump lines
  };
  for (const auto& c : cases) {
    TempDrive drive;
    MakeNode(drive, {c.records, c.unprocessed, kOldMarker});
    RunResult run = RunInChild(drive, [&] { return LimitFileSize(c.limit); });
    if (run.status == -2) GTEST_SKIP() << "cannot set a file-size limit in a child process here";
    const std::string context = std::string(c.path) + " at " + std::to_string(c.step);
    EXPECT_EQ(run.err, FatalReport(61, c.step, std::string(c.path) + ": disk full")) << context;
    EXPECT_EQ(run.status, 61) << context;
    // The new file that met the limit is gone with what it held.
    ExpectFiles(drive, c.files, CleanRunOutputs({c.records, c.unprocessed, kOldMarker}), context);
  }
}

TEST(Faults, AFullTableOfOpenFilesEndsTheRunAtTheOpeningThatMetIt) {
  // Room for six more: the drive's root, the node directory, the directory
  // of the reports, the drive's lock, the database (two for a moment, while
  // it is opened) and the band table's new file; the bar chart's is one too
  // many.
  TempDrive drive;
  MakeNode(drive, kFaultNode);
  RunResult run = RunInChild(drive, [] { return LimitOpenFiles(6); });
  if (run.status == -2) GTEST_SKIP() << "cannot limit the open files of a child process here";
  EXPECT_EQ(run.err, FatalReport(67, 3, "packclus/files/dxtally.bar: too many open files"));
  EXPECT_EQ(run.status, 67);
  ExpectFiles(drive, "uuuu", {}, "open files");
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
  // A fresh tmpfs is open to all (1777), which a run as root refuses.
  std::filesystem::permissions(fs.root, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
  drive.MakeDirectory("packclus/files");
  MakeNode(drive, kFaultNode);
  // The file system fills up to the last byte just before the band table is
  // written: its new file cannot take a byte, and every old file stays.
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
  ExpectFiles(drive, "uuuu", {}, "full");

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
  // Refused although the directory would let it be replaced.
  for (const char* output : kOutputs) {
    TempDrive drive;
    MakeNode(drive, kFaultNode);
    MakeReadOnly(drive.Path(output));
    RunResult run = RunUnprivileged(drive);
    if (run.status == -2) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(run.out, "qrx.....\n") << output;
    EXPECT_EQ(run.err, FatalReport(75, 3, std::string(output) + ": access denied")) << output;
    EXPECT_EQ(run.status, 75);
    ExpectFiles(drive, "uuuu", {}, output);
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
