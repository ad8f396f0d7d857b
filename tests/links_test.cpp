// What the owner of a drive can do to a run started as root, with links and
// modes below the drive's root: nothing outside the drive is created,
// changed or read into a report, and a name raced between the check and the
// write can at most be replaced.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fault_injector.h"
#include "run_support.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

namespace fs = std::filesystem;

// Every name beneath `root` with its bytes (a directory or other file "" and
// a link its target), so that a test sees anything created or changed there.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = entry.path().string().substr(root.size());
    if (entry.is_symlink()) {
      found[relative] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      found[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      found[relative] = "";
    }
  }
  return found;
}

const std::string kSecret = "SECRET " + std::string(200, 'S');

// A directory of root's open to all with the sticky bit, as /var/tmp is,
// holding a file only root may read.
struct SharedTemporary {
  TempDrive place{TempDrive::kEmpty};
  SharedTemporary() {
    fs::permissions(place.root, fs::perms::all | fs::perms::sticky_bit);
    place.Write("secret", kSecret);
    fs::permissions(place.Path("secret"), fs::perms::owner_read | fs::perms::owner_write);
  }
};

// A run as root on a drive given to the unprivileged user.
RunResult RootRunOnUsersDrive(const TempDrive& drive) {
  if (!GiveTreeToUnprivilegedUser(drive.root)) return {-2, "", ""};
  return RunInChild(drive, [] { return true; });
}

#define SKIP_UNLESS_ROOT() \
  if (!RunningAsSuperuser()) GTEST_SKIP() << "only a run started as root takes the owner's rights"

TEST(Links, ANodeDirectoryThatLinksToASharedDirectoryIsRefused) {
  SKIP_UNLESS_ROOT();
  SharedTemporary shared;
  fs::create_symlink(shared.place.Path("secret"), shared.place.Path("dx.dat"));
  shared.place.MakeDirectory("files");
  const auto before = Snapshot(shared.place.root);
  TempDrive drive(TempDrive::kEmpty);
  fs::create_directory_symlink(shared.place.root, drive.Path("packclus"));
  RunResult run = RootRunOnUsersDrive(drive);
  ASSERT_NE(run.status, -2);
  EXPECT_EQ(run.err, FatalReport(75, 2, "packclus: a symbolic link, refused"));
  EXPECT_EQ(run.status, 75);
  EXPECT_EQ(Snapshot(shared.place.root), before);
}

TEST(Links, ANodeDirectoryThatLinksToAnotherNodeIsRefusedAlsoWhenExchangedDuringRuns) {
  SKIP_UNLESS_ROOT();
  TempDrive other;  // another node, root's
  MakeNode(other);
  const auto before = Snapshot(other.root);
  TempDrive drive(TempDrive::kEmpty);
  fs::create_directory_symlink(other.Path("packclus"), drive.Path("packclus"));
  RunResult run = RootRunOnUsersDrive(drive);
  ASSERT_NE(run.status, -2);
  EXPECT_EQ(run.err, FatalReport(75, 2, "packclus: a symbolic link, refused"));
  EXPECT_EQ(Snapshot(other.root), before);

  // The drive's own node, exchanged with the link to the other one while
  // runs go on.
  fs::remove(drive.Path("packclus"));
  drive.MakeDirectory("packclus/files");
  drive.Write(kDatabase, NumberedSpots(7, "14025.0 "));
  ASSERT_TRUE(GiveTreeToUnprivilegedUser(drive.root));
  const std::string packclus = drive.Path("packclus");
  const std::string aside = drive.Path("aside");
  const std::string link = drive.Path("link");
  std::unique_ptr<Bystander> exchanger = StartBystander([&](const std::function<void()>& ready) {
    ready();
    for (;;) {
      std::error_code ignored;
      fs::rename(packclus, aside, ignored);
      fs::create_directory_symlink(other.Path("packclus"), link, ignored);
      fs::rename(link, packclus, ignored);
      fs::remove(packclus, ignored);
      fs::rename(aside, packclus, ignored);
    }
  });
  if (!exchanger) GTEST_SKIP() << "this host makes no child process to race with";
  for (int i = 0; i < 100; ++i) {
    // Each run in a process of its own, which takes the owner's rights for
    // good.
    std::unique_ptr<Bystander> run = StartBystander([&](const std::function<void()>& ready) {
      ready();
      RunOptions options;
      options.databaseMayChange = true;
      std::_Exit(RunOn(drive, options).status);
    });
    ASSERT_TRUE(run);
    // 76: the moment when no directory had the node's name.
    const int status = run->Wait();
    ASSERT_TRUE(status == 0 || status == 75 || status == 76) << "a run ended " << status;
  }
  exchanger.reset();
  EXPECT_EQ(Snapshot(other.root), before);
}

TEST(Links, AReportsDirectoryThatLinksToARootOnlyDirectoryIsRefused) {
  SKIP_UNLESS_ROOT();
  TempDrive rootOnly(TempDrive::kEmpty);
  fs::permissions(rootOnly.root, fs::perms::owner_all);
  TempDrive drive(TempDrive::kEmpty);
  drive.MakeDirectory("packclus");
  drive.Write(kDatabase, NumberedSpots(7, "14025.0 "));
  fs::create_directory_symlink(rootOnly.root, drive.Path("packclus/files"));
  RunResult run = RootRunOnUsersDrive(drive);
  ASSERT_NE(run.status, -2);
  EXPECT_EQ(run.err, FatalReport(75, 2, "packclus/files: a symbolic link, refused"));
  EXPECT_EQ(run.status, 75);
  EXPECT_TRUE(fs::is_empty(rootOnly.root));
}

TEST(Links, ARootDriveWhoseReportsDirectoryIsAnothersOrOpenToAllIsNotWrittenAsRoot) {
  SKIP_UNLESS_ROOT();
  using fs::perms;
  const perms kOwnerOnlyWrites =
      perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
  {
    // Root's own, open to all: a run as root refuses it.
    TempDrive drive;
    MakeNode(drive);
    fs::permissions(drive.root, kOwnerOnlyWrites);
    fs::permissions(drive.Path("packclus"), kOwnerOnlyWrites);
    fs::permissions(drive.Path("packclus/files"), perms::all);
    RunResult run = RunInChild(drive, [] { return true; });
    EXPECT_EQ(run.err, FatalReport(75, 2, "packclus/files: writable by others, refused"));
    for (const char* output : kOutputs) EXPECT_EQ(drive.Read(output), LastRun(output)) << output;
  }
  {
    // The user's, under root's node directory: the run becomes the user,
    // who may replace the reports there but not root's operator log.
    TempDrive drive;
    MakeNode(drive);
    fs::permissions(drive.root, kOwnerOnlyWrites);
    fs::permissions(drive.Path("packclus"), kOwnerOnlyWrites);
    ASSERT_TRUE(GiveTreeToUnprivilegedUser(drive.Path("packclus/files")));
    RunResult run = RunInChild(drive, [] { return true; });
    EXPECT_EQ(run.err, FatalReport(75, 3, "packclus/dxtally.ope: access denied"));
    for (const char* output : kOutputs) EXPECT_EQ(drive.Read(output), LastRun(output)) << output;
    for (const auto& entry : fs::directory_iterator(drive.Path("packclus/files"))) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path() << " left behind";
    }
  }
}

TEST(Links, AUsersDriveWithoutLinksIsRunAsTheUserWhoOwnsTheNewReports) {
  SKIP_UNLESS_ROOT();
  TempDrive drive;
  MakeNode(drive);
  RunResult run = RootRunOnUsersDrive(drive);
  ASSERT_NE(run.status, -2);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  ExpectRunInvariants(drive, 7);
  for (const char* output : kOutputs) EXPECT_TRUE(OwnedByUnprivilegedUser(drive.Path(output))) << output;
}

TEST(Links, ANewFileLeftBesideAReportIsRemovedOnlyWhenItIsTheRunUsersOwn) {
  SKIP_UNLESS_ROOT();
  TempDrive drive;
  MakeNode(drive);
  drive.Write("packclus/.dxtally.ope.Mine00", "left by the user's killed run");
  ASSERT_TRUE(GiveTreeToUnprivilegedUser(drive.root));
  drive.Write("packclus/.dxtally.ctr.Root00", "root's");  // made by root after
  RunResult run = RunInChild(drive, [] { return true; });
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(drive.Exists("packclus/.dxtally.ope.Mine00"));
  EXPECT_EQ(drive.Read("packclus/.dxtally.ctr.Root00"), "root's");
}

// What a report's name is made to be, in one rename, at a chosen call.
enum class NameState { kLinkToOutside, kPlainFile, kFifo };

struct Swap {
  Call call;
  int nth;
  NameState state;
};

void PutInPlace(const TempDrive& drive, const std::string& outside, NameState state) {
  const std::string name = drive.Path(kOperatorLog);
  const std::string next = name + ".next";
  std::error_code ignored;
  fs::remove(next, ignored);
  switch (state) {
    case NameState::kLinkToOutside: fs::create_hard_link(outside, next); break;
    case NameState::kPlainFile: drive.Write("packclus/dxtally.ope.next", "a plain file"); break;
    case NameState::kFifo:
      if (!MakeFifo(next)) return;
      break;
  }
  fs::rename(next, name);
}

TEST(Links, ANameSwappedBetweenTheCheckAndTheWriteNeverChangesAnotherFile) {
  // Each row changes the operator log's name at chosen calls that address
  // it, as a racing owner could at that instant: the first row is where an
  // opening that checks, then writes in place, is led into another file;
  // the others are the instants just before the name is replaced.
  const std::vector<Swap> rows[] = {
      {{Call::kOpen, 1, NameState::kLinkToOutside},
       {Call::kIdentify, 1, NameState::kPlainFile},
       {Call::kInspect, 2, NameState::kLinkToOutside}},
      {{Call::kInspect, 3, NameState::kLinkToOutside}},
      {{Call::kSync, 1, NameState::kLinkToOutside}},
      {{Call::kRename, 1, NameState::kLinkToOutside}},
      {{Call::kRename, 1, NameState::kFifo}},
  };
  int row = 0;
  for (const std::vector<Swap>& swaps : rows) {
    SCOPED_TRACE("row " + std::to_string(row++));
    TempDrive outside(TempDrive::kEmpty);
    outside.Write("other", "another file");
    TempDrive drive;
    MakeNode(drive);
    FaultInjector injector;
    for (const Swap& swap : swaps) {
      injector.Before(swap.call, "dxtally.ope", [&, swap](int n) {
        if (n == swap.nth) PutInPlace(drive, outside.Path("other"), swap.state);
      });
    }
    RunResult run = RunOn(drive, {.native = injector.NativeCalls()});
    EXPECT_TRUE(run.status == 0 || run.status == 75) << run.status << ": " << run.err;
    EXPECT_EQ(outside.Read("other"), "another file");
    if (run.status == 0) ExpectRunInvariants(drive, 7);
  }
}

}  // namespace
}  // namespace dxtally::testing
