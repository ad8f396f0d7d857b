// What a hostile or careless user of a shared drive can put in the run's way:
// links, FIFOs, sockets and devices where the files belong, closed standard
// descriptors, a broken console, and other runs on the same drive. The
// cluster's database stays byte for byte what it was, nothing outside the
// drive is touched, and no run hangs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <vector>

#include "host/native.h"
#include "run_support.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// After a refusal at output `failing`: every output (a link's target
// included) as it was, since no name changes before the run has finished a
// report, and no new file left beside any.
void ExpectAllUntouched(const TempDrive& drive, int failing, const std::string& context) {
  for (int i = 0; i < 4; ++i) {
    if (i == failing) continue;
    EXPECT_EQ(drive.Read(kOutputs[i]), LastRun(kOutputs[i])) << kOutputs[i] << ", " << context;
  }
  for (const char* directory : {"packclus", "packclus/files"}) {
    for (const auto& entry : fs::directory_iterator(drive.Path(directory))) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path() << ", " << context;
    }
  }
}

TEST(Safety, AnOutputThatIsASymbolicLinkIsRefusedAndItsTargetKept) {
  TempDrive outside(TempDrive::kEmpty);
  outside.Write("victim", "a file elsewhere");
  for (int failing = 0; failing < 4; ++failing) {
    const struct {
      std::string target;
      const char* what;
    } targets[] = {
        {outside.Path("victim"), "a file outside the drive"},
        {outside.Path("nothing-here"), "a dangling link"},
        {"../dx.dat", "the database"},
    };
    for (const auto& t : targets) {
      TempDrive drive;
      MakeNode(drive);
      const char* path = kOutputs[failing];
      fs::remove(drive.Path(path));
      std::string target = t.target;
      if (target == "../dx.dat" && failing >= 2) target = "dx.dat";  // the same file from packclus/
      std::error_code failed;
      fs::create_symlink(target, drive.Path(path), failed);
      if (failed) GTEST_SKIP() << "this host cannot make a symbolic link here: " << failed.message();
      const std::string context = std::string(path) + " -> " + t.what;
      RunResult run = RunOn(drive);  // also checks that the database is unchanged
      EXPECT_EQ(run.out, "qrx.....\n") << context;
      EXPECT_EQ(run.err, FatalReport(75, 3, std::string(path) + ": a symbolic link, refused")) << context;
      EXPECT_EQ(run.status, 75) << context;
      ExpectAllUntouched(drive, failing, context);
      EXPECT_EQ(outside.Read("victim"), "a file elsewhere") << context;
      EXPECT_FALSE(outside.Exists("nothing-here")) << context;
    }
  }
}

TEST(Safety, AnOutputWithASecondHardLinkIsRefusedAndBothNamesKept) {
  TempDrive outside(TempDrive::kEmpty);
  for (int failing = 0; failing < 4; ++failing) {
    for (const char* other : {"database", "another report", "outside"}) {
      TempDrive drive;
      MakeNode(drive);
      const char* path = kOutputs[failing];
      std::string target = std::string(other) == "database"  ? drive.Path(kDatabase)
                           : std::string(other) == "outside" ? outside.Path("kept")
                                                             : drive.Path(kOutputs[(failing + 1) % 4]);
      if (std::string(other) == "outside") outside.Write("kept", "a file elsewhere");
      std::string before = ReadHostFile(target);
      fs::remove(drive.Path(path));
      fs::create_hard_link(target, drive.Path(path));
      const std::string context = std::string(path) + " linked to " + other;
      // Of two outputs that are one file, the first to be opened is refused;
      // the same file as the database says so, whatever its links.
      int refused = std::string(other) == "another report" ? std::min(failing, (failing + 1) % 4) : failing;
      const std::string reason = std::string(other) == "database" ? "the same file as packclus/dx.dat, refused"
                                                                  : "more than one hard link, refused";
      RunResult run = RunOn(drive);
      EXPECT_EQ(run.err, FatalReport(75, 3, std::string(kOutputs[refused]) + ": " + reason)) << context;
      EXPECT_EQ(run.status, 75) << context;
      EXPECT_EQ(ReadHostFile(target), before) << context;
    }
  }
}

// Makes a FIFO, a directory, a socket or a device at a path; false where this
// host or user cannot.
bool MakeSpecial(const std::string& path, const std::string& kind) {
  if (kind == "fifo") return MakeFifo(path);
  if (kind == "directory") return std::filesystem::create_directory(path);
  if (kind == "device") return MakeDevice(path);
  return MakeSocket(path);
}

TEST(Safety, AFifoDirectorySocketOrDeviceInPlaceOfAFileEndsTheRunAtOnce) {
  const char* const all[] = {kDatabase, kOutputs[0], kOutputs[1], kOutputs[2], kOutputs[3]};
  std::string untried;
  for (const char* kind : {"fifo", "directory", "socket", "device"}) {
    for (int failing = 0; failing < 5; ++failing) {
      TempDrive drive;
      MakeNode(drive);
      const char* path = all[failing];
      std::string database = drive.Read(kDatabase);
      fs::remove(drive.Path(path));
      if (!MakeSpecial(drive.Path(path), kind)) {
        // The kinds this host can make are still tried; the test then skips,
        // naming the others.
        untried += untried.empty() ? kind : std::string(", ") + kind;
        break;
      }
      const std::string context = std::string(kind) + " at " + path;
      RunResult run = RunOn(drive);  // a run that waited on it would hang here, and the test time out
      EXPECT_EQ(run.err, FatalReport(75, failing == 0 ? 2 : 3, std::string(path) + ": not a regular file, refused"))
          << context;
      EXPECT_EQ(run.status, 75) << context;
      if (failing > 0) {
        EXPECT_EQ(drive.Read(kDatabase), database) << context;
      }
      ExpectAllUntouched(drive, failing - 1, context);
    }
  }
  if (!untried.empty()) GTEST_SKIP() << "this host cannot make these here, so they were not tried: " << untried;
}

TEST(Safety, TheDatabaseMayBeALinkToARegularFile) {
  TempDrive drive;
  TempDrive elsewhere(TempDrive::kEmpty);
  elsewhere.Write("spots", NumberedSpots(7, "14025.0 "));
  std::error_code failed;
  fs::create_symlink(elsewhere.Path("spots"), drive.Path(kDatabase), failed);
  if (failed) GTEST_SKIP() << "this host cannot make a symbolic link here: " << failed.message();
  RunResult run = RunOn(drive);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  ExpectRunInvariants(drive, 7);
  EXPECT_EQ(elsewhere.Read("spots"), NumberedSpots(7, "14025.0 "));
}

TEST(Safety, ASecondRunWaitsForTheDriveAndGivesUpTouchingNothing) {
  TempDrive drive;
  MakeNode(drive);
  // The other run is another process, as it is on a node.
  std::unique_ptr<Bystander> other = HoldDriveLockElsewhere(drive.Path("packclus"));
  if (!other) GTEST_SKIP() << "no second process holds the drive's lock here";
  RunResult run = RunOn(drive, {.lockTimeoutMilliseconds = 200});
  other.reset();
  EXPECT_EQ(run.out, "qrx.....\n");
  EXPECT_EQ(run.err, FatalReport(75, 3, "packclus: another run holds this drive"));
  EXPECT_EQ(run.status, 75);
  ExpectAllUntouched(drive, -1, "lock held");
  // Once the other run is done, the drive is free again.
  EXPECT_EQ(RunOn(drive, {.lockTimeoutMilliseconds = 200}).status, 0);
}

// ---- runs of the installed binary, as a scheduler starts it

// A command line run through the POSIX shell, in `directory`.
CommandResult Shell(const std::string& directory, const std::string& line) {
  return RunShell(directory, line).value_or(CommandResult{-1, "no POSIX shell"});
}

bool HavePosixShell() { return RunShell(".", "true").has_value(); }

const std::string kBinary = DXTALLY_BINARY;

TEST(Safety, ClosedStandardDescriptorsNeverBecomeFilesOfTheRun) {
  if (!HavePosixShell()) GTEST_SKIP() << "no POSIX shell on this host to start the tool as a scheduler does";
  TempDrive drive;
  MakeNode(drive);
  CommandResult normal = Shell(drive.root, "'" + kBinary + "' <&- >&- 2>&-; echo status $?");
  EXPECT_EQ(normal.output, "status 0\n");
  ExpectRunInvariants(drive, 7);
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 602");
  EXPECT_EQ(LinesOf(drive.Read("packclus/files/dxtally.dx")).size(), 18u) << "no console line inside a report";

  // A failing run with closed descriptors still creates no file of its own.
  TempDrive bare(TempDrive::kEmpty);
  bare.MakeDirectory("packclus");
  CommandResult failed = Shell(bare.root, "'" + kBinary + "' <&- >&- 2>&-; echo status $?");
  EXPECT_EQ(failed.output, "status 53\n");
  EXPECT_TRUE(fs::is_empty(bare.Path("packclus")));
}

TEST(Safety, ABrokenConsoleOrAFileSizeLimitChangesNothingButWhatItMust) {
  if (!HavePosixShell()) GTEST_SKIP() << "no POSIX shell on this host to start the tool as a scheduler does";
  // A refused run whose standard output is a pipe nobody reads still writes
  // its refusal line to the operator log and ends with status 0. The pipe's
  // only reader is closed before the run starts: fd 5 is the write end of a
  // FIFO that was opened for reading and writing on fd 4, then fd 4 closed.
  // The probe shows that a write to it fails before the run is started.
  TempDrive refused;
  refused.Write(kDatabase, NumberedSpots(5, "14025.0 "));
  CommandResult broken = Shell(refused.root,
                               "fifo=$(mktemp -u) && mkfifo \"$fifo\" && exec 4<>\"$fifo\" 5>\"$fifo\" 4<&- && "
                               "rm \"$fifo\" && { (echo probe >&5) 2>/dev/null && echo the pipe has a reader; "
                               "'" +
                                   kBinary + "' >&5; echo status $?; }");
  EXPECT_EQ(broken.output, "status 0\n");
  EXPECT_EQ(refused.Read("packclus/dxtally.ope"), "Ha de haber un m\xA1nimo de 6 DX!\r\n");

  // Under `ulimit -f` the write that meets the limit fails with 61; nothing
  // kills the run, and the band table's new file goes with what it held.
  TempDrive limited;
  limited.Write(kDatabase, NumberedSpots(7, "14025.0 "));
  CommandResult run = Shell(limited.root, "ulimit -f 1 && '" + kBinary + "'");
  EXPECT_EQ(run.status, 61);
  EXPECT_EQ(run.output, "qrx.....\n\nError 61  at pgm-ctr: 16 \ndxtally: packclus/files/dxtally.dx: disk full\n");
  EXPECT_FALSE(limited.Exists("packclus/files/dxtally.dx"));
  EXPECT_TRUE(fs::is_empty(limited.Path("packclus/files")));
}

// The files of a node with the date stamp taken out: runs made in different
// minutes differ only there.
std::vector<std::string> FilesWithoutStamp(const TempDrive& drive) {
  static const std::regex kStamp(R"(Data: \d\d-[A-Za-z]{3}-\d{4} / \d\d:\d\d)");
  std::vector<std::string> files;
  for (const char* path : kOutputs) files.push_back(std::regex_replace(drive.Read(path), kStamp, "Data: STAMP"));
  return files;
}

TEST(Safety, RunsStartedTogetherOnOneDriveLeaveWhatRunsOneAfterAnotherWould) {
  if (!HavePosixShell()) GTEST_SKIP() << "no POSIX shell on this host to start the tool as a scheduler does";
  TempDrive drive;
  // Enough records that the runs overlap, and dump lines of different
  // lengths in the log, so that a stray tail would show.
  std::string spots = NumberedSpots(3000, "14025.0 ") + NumberedSpots(900, "99999.0 ", 5000);
  drive.Write(kDatabase, spots);
  ASSERT_EQ(Shell(drive.root, "'" + kBinary + "' >/dev/null").status, 0);
  ASSERT_EQ(Shell(drive.root, "'" + kBinary + "' >/dev/null").status, 0);
  const std::vector<std::string> oneAfterAnother = FilesWithoutStamp(drive);
  for (int round = 0; round < 15; ++round) {
    // A longer log from before, and a run control file that makes the first
    // run of the round write shorter footers than the runs after it.
    drive.Write("packclus/dxtally.ope", std::string(400000, 'x'));
    drive.Write("packclus/dxtally.ctr", " 86");
    CommandResult together =
        Shell(drive.root, "pids=; for i in 1 2 3 4 5 6 7 8; do '" + kBinary +
                              "' >/dev/null 2>&1 & pids=\"$pids $!\"; done; "
                              "fails=0; for pid in $pids; do wait $pid || fails=$((fails+1)); done; echo $fails");
    EXPECT_EQ(together.output, "0\n") << "round " << round;
    const std::vector<std::string> files = FilesWithoutStamp(drive);
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Compared whole, reported briefly: these files are large.
      EXPECT_TRUE(files[i] == oneAfterAnother[i])
          << kOutputs[i] << " differs in round " << round << ": " << files[i].size() << " bytes, "
          << oneAfterAnother[i].size() << " expected";
    }
    EXPECT_EQ(drive.Read(kDatabase), spots);
  }
}

}  // namespace
}  // namespace dxtally::testing
