/*
 * Runs replacements against real temporary directories and checks after each what the name holds
 * and whether a dot-named file was left. ErrorOf turns a thrown DosError into a value to compare,
 * and DotNames lists the leftovers. Most tests use the host's own native calls; one puts a fault
 * injector in their place to make single steps fail. Tests of permission bits, links and users are
 * limited or skipped where the host cannot provide them.
 */
#include "host/replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/dos_error.h"
#include "fault_injector.h"
#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::host {
namespace {

namespace fs = std::filesystem;

// An action that throws nothing yields kNoError, so a test expecting a refusal fails on the
// comparison instead of passing silently. Exceptions of other types go through to the test
// framework.
template <typename Action>
base::DosError ErrorOf(Action action) {
  try {
    action();
  } catch (const base::DosError& error) {
    return error;
  }
  return {base::kNoError, {}, {}};
}

// The names in `directory` that begin with a dot: new files left behind.
std::vector<std::string> DotNames(const std::string& directory) {
  std::vector<std::string> names;
  // The iterator leaves out "." and "..", so every name collected is a real entry.
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

// The root serves both as the path opened and as the path shown, which is why the tests expect
// error paths of the form root, slash, name.
HeldDirectory Held(const testing::TempDrive& drive, const Native& native = HostNative()) {
  return HoldDirectoryAt(native, drive.root, drive.root);
}

TEST(Replacement, ANewFileReplacesTheOldWholeWithItsPermissionBits) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  // The old text has 39 characters and the new one 3, so writing in place without cutting would
  // leave a visible tail.
  drive.Write("report", "the old report, longer than the new one");
  // These bits, 0640, differ from the 0666 passed below, so the last check can tell the old file's
  // mode from the default.
  fs::permissions(drive.Path("report"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  HeldDirectory directory = Held(drive);
  Replacement file = BeginReplacement(directory, "report", 0666);
  Write(file, "new");
  EXPECT_EQ(drive.Read("report"), "the old report, longer than the new one") << "nothing changes before the commit";
  // The temporary file exists from the beginning on, although the three bytes written are still
  // pending in memory.
  EXPECT_EQ(DotNames(drive.root).size(), 1u);
  CommitReplacement(file);
  SyncDirectory(directory, drive.root);
  EXPECT_EQ(drive.Read("report"), "new");
  EXPECT_EQ(DotNames(drive.root), std::vector<std::string>{});
#ifndef _WIN32
  EXPECT_EQ(fs::status(drive.Path("report")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

TEST(Replacement, ANameWithoutAFileGetsTheDefaultModeAndAnAbandonedOneStaysAsItWas) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  HeldDirectory directory = Held(drive);
  {
    // Mode 0600 has owner bits only, which a usual umask leaves alone, so the result can be
    // compared exactly.
    Replacement file = BeginReplacement(directory, "page.html", 0600);
    EXPECT_FALSE(file.replacesFile);
    Write(file, "<html>");
    CommitReplacement(file);
  }
  EXPECT_EQ(drive.Read("page.html"), "<html>");
#ifndef _WIN32
  EXPECT_EQ(fs::status(drive.Path("page.html")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
  {
    Replacement file = BeginReplacement(directory, "page.html", 0600);
    Write(file, "never seen");
    // The flush puts bytes into the temporary file before it is abandoned; `dropped` below covers
    // the other case, where they are still pending when the destructor runs.
    Flush(file);
    AbandonReplacement(file);
    EXPECT_EQ(DotNames(drive.root), std::vector<std::string>{});
    // The abandoned `file` is still in scope here, so its destructor also runs on an already
    // emptied replacement at the end of the block.
    Replacement dropped = BeginReplacement(directory, "page.html", 0600);
    Write(dropped, "never seen either");
  }
  EXPECT_EQ(drive.Read("page.html"), "<html>");
  EXPECT_EQ(DotNames(drive.root), std::vector<std::string>{}) << "a replacement that goes is abandoned";
}

TEST(Replacement, WhatStandsAtTheNameIsRefusedAtTheBeginningAndAgainAtTheCommit) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  drive.Write("other", "another file");
  drive.Write("linked", "x");
  // The second name gives the file a link count of 2, which is what the "second" case is refused
  // for.
  fs::create_hard_link(drive.Path("other"), drive.Path("second"));
  std::error_code failed;
  // The error code overload lets a host that does not permit symbolic links skip the test instead
  // of failing it with an exception.
  fs::create_symlink("other", drive.Path("link"), failed);
  if (failed) GTEST_SKIP() << "this host cannot make a symbolic link here: " << failed.message();
  drive.MakeDirectory("directory");
  HeldDirectory directory = Held(drive);
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"link", kRefusedSymbolicLink},
      {"second", kRefusedHardLinks},
      {"directory", kRefusedNotRegular},
  };
  for (const auto& c : cases) {
    // The refusals come before createBeside, so these cases leave no temporary file behind.
    base::DosError error = ErrorOf([&] { BeginReplacement(directory, c.name, 0666); });
    EXPECT_EQ(error.number, base::kAccessDenied) << c.name;
    EXPECT_EQ(error.path, drive.root + "/" + c.name) << c.name;
    EXPECT_EQ(error.reason, c.reason) << c.name;
  }
  // A link put in place after the beginning: nothing is replaced.
  Replacement file = BeginReplacement(directory, "linked", 0666);
  Write(file, "new");
  // The name was a plain file with one link at the beginning, so only the second look, during the
  // commit, can notice the swap.
  fs::remove(drive.Path("linked"));
  fs::create_symlink("other", drive.Path("linked"));
  base::DosError error = ErrorOf([&] { CommitReplacement(file); });
  EXPECT_EQ(error.reason, kRefusedSymbolicLink);
  // `file` lives until the end of the test, so it is abandoned by hand before the leftovers are
  // counted.
  AbandonReplacement(file);
  // Had the commit written through the link, this file would now hold "new".
  EXPECT_EQ(drive.Read("other"), "another file");
  EXPECT_TRUE(fs::is_symlink(drive.Path("linked")));
  EXPECT_EQ(DotNames(drive.root), std::vector<std::string>{});
}

TEST(Replacement, AFileThisProcessMayNotWriteIsAccessDenied) {
  // Although the directory would let it be replaced.
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  drive.Write("report", "read only");
  fs::permissions(drive.Path("report"), fs::perms::owner_read);
  // Permission bits do not hold the superuser back, so a run as root must change user before the
  // read-only file can be refused.
  const bool asRoot = testing::RunningAsSuperuser();
  // The change of user happens in the child, and this process keeps the rights it needs to check
  // the drive afterwards. The first callback prepares the child; the second passes the error
  // number back as the status and the reason as the report.
  std::optional<testing::ChildOutcome> child = testing::RunInChildProcess(
      [&] { return !asRoot || (testing::GiveTreeToUnprivilegedUser(drive.root) && testing::BecomeUnprivilegedUser()); },
      [&](std::string& report) {
        HeldDirectory directory = Held(drive);
        base::DosError error = ErrorOf([&] { BeginReplacement(directory, "report", 0666); });
        report = error.reason;
        return static_cast<int>(error.number);
      });
  if (!child) GTEST_SKIP() << "no child process can run as an unprivileged user here";
  EXPECT_EQ(child->status, base::kAccessDenied);
  // An empty reason tells this error from the refusals, which share its number but bring their own
  // words.
  EXPECT_EQ(child->report, "");
  EXPECT_EQ(drive.Read("report"), "read only");
  EXPECT_EQ(DotNames(drive.root), std::vector<std::string>{});
}

TEST(Replacement, EachCallThatFailsNamesTheFileReplacedAndLeavesItAsItWas) {
  // One call for each step from the creation to the rename, each on a fresh drive so that no round
  // sees what an earlier one left.
  for (testing::Call call : {testing::Call::kCreate, testing::Call::kWrite, testing::Call::kSync, testing::Call::kClose,
                             testing::Call::kRename}) {
    testing::TempDrive drive(testing::TempDrive::kEmpty);
    drive.Write("index.html", "old");
    // Declared before `directory` so that it is destroyed after it: the held directory keeps a
    // pointer to the injector's calls.
    testing::FaultInjector injector;
    injector.Fail(call, "index.html", 1, base::kDiskFull);
    HeldDirectory directory = Held(drive, *injector.NativeCalls());
    base::DosError error = ErrorOf([&] {
      // The replacement lives inside the action, so unwinding has already abandoned it when
      // ErrorOf returns, and the check for dot names tests the destructor's cleanup.
      Replacement file = BeginReplacement(directory, "index.html", 0644);
      // Three bytes are far below a full block, so the injected write failure comes from the flush
      // in the commit, not from here.
      Write(file, "new");
      CommitReplacement(file);
    });
    EXPECT_EQ(error.number, base::kDiskFull) << static_cast<int>(call);
    EXPECT_EQ(error.path, drive.root + "/index.html") << static_cast<int>(call);
    EXPECT_EQ(drive.Read("index.html"), "old") << static_cast<int>(call);
    EXPECT_EQ(DotNames(drive.root), std::vector<std::string>{}) << static_cast<int>(call);
  }
}

TEST(Replacement, OnlyNewFilesOfTheNamesGivenAreRemovedAsLeftBehind) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  // The second name shows that NAME is matched in any case and that six digits are as good as
  // letters.
  const std::vector<std::string> removed = {".dxtally.ope.aB3xZ9", ".DXTALLY.OPE.000000"};
  // Each breaks the pattern in one way: five characters at the end, a hyphen among the six,
  // another extension, another base name, and no leading dot or ending at all.
  const std::vector<std::string> kept = {".dxtally.ope.aB3xZ", ".dxtally.ope.aB3-Z9", ".dxtally.dx.aB3xZ9",
                                         ".other.ope.aB3xZ9", "dxtally.ope"};
  for (const std::string& name : removed) drive.Write(name, "left");
  for (const std::string& name : kept) drive.Write(name, "kept");
  // "DIRECT" has six letters, so the name fits the pattern and only the check for a regular file
  // keeps the directory.
  drive.MakeDirectory(".dxtally.ope.DIRECT");
  HeldDirectory directory = Held(drive);
  RemoveLeftReplacements(directory, {"dxtally.ope"});
  for (const std::string& name : removed) EXPECT_FALSE(drive.Exists(name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(drive.Exists(name)) << name;
  EXPECT_TRUE(drive.Exists(".dxtally.ope.DIRECT"));
}

}  // namespace
}  // namespace dxtally::host
