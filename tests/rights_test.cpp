// What a run may reach on a shared drive: the lock is taken on the node
// directory found, or the run ends; a run started as root has the rights of
// the drive's owner and no more; a small address space ends a run by its
// status, never by a signal.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "run_support.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

namespace fs = std::filesystem;

const char* const kOutputs[] = {"files/dxtally.dx", "files/dxtally.bar", "dxtally.ope", "dxtally.ctr"};

void MakeNode(const TempDrive& drive, const std::string& node) {
  drive.MakeDirectory(node + "/files");
  drive.Write(node + "/dx.dat", NumberedSpots(7, "14025.0 "));
  for (const char* output : kOutputs) drive.Write(node + "/" + output, "last run");
}

void ExpectOutputsUntouched(const TempDrive& drive, const std::string& node) {
  for (const char* output : kOutputs) EXPECT_EQ(drive.Read(node + "/" + output), "last run") << output;
}

TEST(Rights, TheLockIsTakenOnTheNodeDirectoryBesideACaseVariantThatIsNoDirectory) {
  if (!CaseSensitiveFileSystem()) GTEST_SKIP() << "names that differ only in case are one name here";
  const struct {
    const char* what;
    bool dangling;
  } variants[] = {{"a file", false}, {"a dangling link", true}};
  for (const auto& variant : variants) {
    SCOPED_TRACE(variant.what);
    TempDrive drive(TempDrive::kEmpty);
    MakeNode(drive, "PACKCLUS");
    if (variant.dangling) {
      std::error_code failed;
      fs::create_symlink("nowhere", drive.Path("Packclus"), failed);
      if (failed) GTEST_SKIP() << "this host cannot make a symbolic link here: " << failed.message();
    } else {
      drive.Write("Packclus", "not a directory");
    }
    std::unique_ptr<Bystander> other = HoldDriveLockElsewhere(drive.Path("PACKCLUS"));
    if (!other) GTEST_SKIP() << "no second process holds a lock here";
    RunOptions options;
    options.lockTimeoutMilliseconds = 50;
    RunResult run = RunOn(drive, options);
    EXPECT_EQ(run.err, FatalReport(75, 3, "PACKCLUS: another run holds this drive"));
    EXPECT_EQ(run.status, 75);
    ExpectOutputsUntouched(drive, "PACKCLUS");
  }
}

TEST(Rights, ANodeDirectoryTheRunCannotReadEndsTheRunAtTheLock) {
  TempDrive drive(TempDrive::kEmpty);
  MakeNode(drive, "packclus");
  // Search but no read: the files can be reached, the directory not locked.
  fs::permissions(drive.Path("packclus"),
                  fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_exec | fs::perms::others_write);
  const bool asRoot = RunningAsSuperuser();
  if (asRoot) {
    // The reports are the other user's to write, the directory not its own.
    for (const char* output : kOutputs) fs::permissions(drive.Path(std::string("packclus/") + output), fs::perms::all);
    fs::permissions(drive.Path("packclus/files"), fs::perms::all);
    fs::permissions(drive.root, fs::perms::all);
  }
  RunResult run = RunInChild(drive, [&] { return !asRoot || BecomeUnprivilegedUser(); });
  fs::permissions(drive.Path("packclus"), fs::perms::owner_all);
  if (run.status == -2) GTEST_SKIP() << "no child process can run as another user here";
  EXPECT_EQ(run.err, FatalReport(75, 3, "packclus: access denied"));
  EXPECT_EQ(run.status, 75);
  ExpectOutputsUntouched(drive, "packclus");
}

TEST(Rights, ARootRunHasNoMoreRightsThanTheDrivesOwner) {
  if (!RunningAsSuperuser()) GTEST_SKIP() << "only a run started as root takes the owner's rights";
  TempDrive outside(TempDrive::kEmpty);
  fs::permissions(outside.root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string secret = NumberedSpots(7, "14025.0 ").replace(0, 6, "SECRET");
  outside.Write("secret", secret);
  // Readable by root's group too: a drive given to its user alone
  // (`chown -R user`) keeps that group, whose rights the run must not take.
  fs::permissions(outside.Path("secret"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  for (bool linked : {false, true})
    for (bool rootsGroup : {false, true}) {
      SCOPED_TRACE(linked ? "the database links to root's file" : "the database is the drive's own");
      SCOPED_TRACE(rootsGroup ? "the drive's group is root's" : "the drive's group is its owner's");
      TempDrive drive(TempDrive::kEmpty);
      MakeNode(drive, "packclus");
      if (linked) {
        fs::remove(drive.Path("packclus/dx.dat"));
        fs::create_symlink(outside.Path("secret"), drive.Path("packclus/dx.dat"));
      }
      ASSERT_TRUE(GiveTreeToUnprivilegedUser(drive.root, !rootsGroup));
      RunResult run = RunInChild(drive, [] { return true; });
      ASSERT_NE(run.status, -2);
      if (linked) {
        EXPECT_EQ(run.err, FatalReport(75, 2, "packclus/dx.dat: access denied"));
        EXPECT_EQ(run.status, 75);
        ExpectOutputsUntouched(drive, "packclus");
      } else {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
      }
      EXPECT_EQ(drive.Read("packclus/dxtally.ope").find("SECRET"), std::string::npos);
    }
  EXPECT_EQ(outside.Read("secret"), secret);
}

TEST(Rights, ARootRunOnARootDriveRefusesANodeDirectoryOthersMayWrite) {
  if (!RunningAsSuperuser()) GTEST_SKIP() << "only a run as root on a drive of root's looks at this";
  const struct {
    fs::perms mode;
    int status;
  } cases[] = {
      {fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all, 75},
      {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_write | fs::perms::group_exec, 75},
      // A sticky bit keeps no one from putting a new name there.
      {fs::perms::owner_all | fs::perms::others_all | fs::perms::sticky_bit, 75},
      {fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TempDrive drive(TempDrive::kEmpty);
    MakeNode(drive, "packclus");
    fs::permissions(drive.Path("packclus"), c.mode);
    RunResult run = RunOn(drive);
    EXPECT_EQ(run.status, c.status);
    if (c.status == 75) {
      EXPECT_EQ(run.err, FatalReport(75, 2, "packclus: writable by others, refused"));
      ExpectOutputsUntouched(drive, "packclus");
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(Rights, ASmallAddressSpaceEndsTheRunByItsStatusNeverBySignal) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any step gives";
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(4000, "14025.0 "));
  int printed = 0;
  for (int kibibytes = 1024; kibibytes <= 8192; kibibytes += 32) {
    SCOPED_TRACE(std::to_string(kibibytes) + " KiB");
    std::optional<CommandResult> run =
        RunShell(drive.root, "ulimit -v " + std::to_string(kibibytes) + " && exec '" DXTALLY_BINARY "' -C .");
    if (!run) GTEST_SKIP() << "no POSIX shell to set an address-space limit";
    // Below some limit the program cannot even be loaded; above it, every run
    // that started ends with 0 or 7.
    if (run->output.rfind("qrx.....", 0) != 0) continue;
    ++printed;
    EXPECT_TRUE(run->status == 0 || run->status == 7) << run->status << ": " << run->output;
  }
  EXPECT_GT(printed, 0) << "no step let a run start";
}

}  // namespace
}  // namespace dxtally::testing
