/*
 * Checks ReplaceFile and ReplaceFileBy on a real file system: the bytes that end up under the
 * name, the permissions they get, and what remains in the directory when a step fails. Failures
 * come first from real obstacles, such as a directory in the way, then from injected faults in
 * single host calls. Listing the directory after a replacement is what shows that no temporary
 * file was left. Two tests change the umask, which belongs to the whole process, and put it back
 * at their end.
 */
#include "history/commands/replace_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fault_injector.h"
#include "history/temp_dir.h"

namespace dxtally::history::commands {
namespace {

// Hidden names are listed too, which matters because the temporary files start with a dot. readdir
// promises no order, so the names are sorted for comparison. A directory that cannot be opened
// gives an empty list.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the setuid, setgid and sticky bits along with the permissions. stat follows a link, so
// this gives the mode of the target.
mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneKeepingItsMode) {
  const testing::TempDir dir;
  // The service that writes the page runs with a umask of 0007; a web
  // server must still read a new page.
  const mode_t mask = umask(0077);
  const std::string path = dir.Path("page.html");
  ReplaceFile(path, "first");
  EXPECT_EQ(dir.Read("page.html"), "first");
  // A umask of 0077 would cut 0644 down to 0600 at creation, so this holds only if the mode is set
  // explicitly afterwards.
  EXPECT_EQ(ModeOf(path), 0644u);

  // Differs from the default newMode of 0644, so the later checks can tell a kept mode from a
  // newly given one.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ReplaceFile(path, std::string(100000, 'x'));
  EXPECT_EQ(dir.Read("page.html"), std::string(100000, 'x'));
  EXPECT_EQ(ModeOf(path), 0640u);
  ReplaceFile(path, "");
  EXPECT_EQ(dir.Read("page.html"), "");
  // Nothing of the temporary files is left beside it.
  EXPECT_EQ(Names(dir.root), std::vector<std::string>{"page.html"});

  ReplaceFile(dir.Path("private.txt"), "x", 0600);
  EXPECT_EQ(ModeOf(dir.Path("private.txt")), 0600u);
  umask(mask);
}

TEST(ReplaceFile, AFailureNamesThePathAndLeavesNoTemporaryFile) {
  const testing::TempDir dir;
  ASSERT_EQ(mkdir(dir.Path("www").c_str(), 0755), 0);
  // A directory under the page's own name lets the temporary file be written and makes the rename
  // fail, so this case also tests the clean-up. "www/" has an empty last name and is refused
  // before any file is made.
  ASSERT_EQ(mkdir(dir.Path("www/page.html").c_str(), 0755), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir.Path("missing/page.html"), "No such file or directory"},
      {dir.Path("www/page.html"), "Is a directory"},
      {dir.Path("www/"), "not a file name"},
  };
  for (const auto& c : cases) {
    try {
      ReplaceFile(c.path, "bytes");
      ADD_FAILURE() << c.path << " was written";
    } catch (const base::Failure& error) {
      EXPECT_EQ(error.path, c.path);
      EXPECT_EQ(error.reason, c.reason) << c.path;
    }
  }
  EXPECT_EQ(Names(dir.Path("www")), std::vector<std::string>{"page.html"});
  EXPECT_EQ(Names(dir.root), std::vector<std::string>{"www"});
}

// Only a regular file of the name lends the new file its mode: a link to a
// 0666 file (another user's, planted where the page goes) does not.
TEST(ReplaceFile, TheOldModeComesOnlyFromARegularFileOfTheName) {
  const testing::TempDir dir;
  const mode_t mask = umask(0022);
  dir.Write("open.txt", "someone else's");
  ASSERT_EQ(chmod(dir.Path("open.txt").c_str(), 0666), 0);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0666), 0);
  // `expected` equals newMode unless `make` leaves a regular file at the path; then it is that
  // file's mode.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // puts something at the path
    unsigned newMode;
    unsigned expected;
  };
  const Case cases[] = {
      {"nothing", [](const std::string&) {}, 0644, 0644},
      {"nothing, a private file", [](const std::string&) {}, 0600, 0600},
      {"a regular file 0600", [&](const std::string& p) { ReplaceFile(p, "old", 0600); }, 0644, 0600},
      {"a regular file 0666", [&](const std::string& p) { ReplaceFile(p, "old", 0666); }, 0644, 0666},
      {"a regular file 4755",
       [&](const std::string& p) {
         ReplaceFile(p, "old");
         // The setuid bit must not pass to the new file: 04755 comes out as 0755.
         ASSERT_EQ(chmod(p.c_str(), 04755), 0);
       },
       0644, 0755},
      {"a link to a 0666 file",
       [&](const std::string& p) { ASSERT_EQ(symlink(dir.Path("open.txt").c_str(), p.c_str()), 0); }, 0644, 0644},
      {"a link to nothing", [&](const std::string& p) { ASSERT_EQ(symlink(dir.Path("none").c_str(), p.c_str()), 0); },
       0644, 0644},
      {"a link to a fifo", [&](const std::string& p) { ASSERT_EQ(symlink(dir.Path("fifo").c_str(), p.c_str()), 0); },
       0644, 0644},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new name for each case (r0.html, r1.html and so on), so that no case inherits the mode of
    // the one before.
    const std::string path = dir.Path("r" + std::to_string(n++) + ".html");
    c.make(path);
    ReplaceFile(path, "new page", c.newMode);
    struct stat written {};
    // lstat looks at the name itself. With stat, a link still in place would pass for the regular
    // file it points to.
    ASSERT_EQ(lstat(path.c_str(), &written), 0);
    EXPECT_TRUE(S_ISREG(written.st_mode));
    EXPECT_EQ(written.st_mode & 07777, c.expected);
    // Read takes a name relative to the root, so the root and the slash after it are cut off.
    EXPECT_EQ(dir.Read(path.substr(dir.root.size() + 1)), "new page");
  }
  // What the links named is as it was.
  EXPECT_EQ(dir.Read("open.txt"), "someone else's");
  EXPECT_EQ(ModeOf(dir.Path("open.txt")), 0666u);
  umask(mask);
}

TEST(ReplaceFile, AFileWrittenByNameIsRenamedIntoPlaceOrRemoved) {
  const testing::TempDir dir;
  const std::string path = dir.Path("backup.sqlite");
  std::string handed;
  ReplaceFileBy(
      path,
      [&](const std::string& temporary) {
        handed = temporary;
        EXPECT_EQ(ModeOf(temporary), 0640u);
        // "r+" opens only a file that exists, which shows that the temporary file was made before
        // `fill` ran; the check above shows its mode was set by then too.
        FILE* out = std::fopen(temporary.c_str(), "r+");
        ASSERT_NE(out, nullptr);
        std::fputs("copied", out);
        // Closing pushes the buffered text out to the file before the commit syncs and renames it.
        std::fclose(out);
      },
      0640);
  EXPECT_TRUE(handed.starts_with(dir.Path(".backup.sqlite."))) << handed;
  EXPECT_EQ(dir.Read("backup.sqlite"), "copied");
  EXPECT_EQ(ModeOf(path), 0640u);

  // This exception comes from `fill` and is no DosError, so it passes through unchanged; the
  // earlier backup must survive it.
  EXPECT_THROW(ReplaceFileBy(path, [](const std::string&) { throw base::Failure{"x", "stopped"}; }), base::Failure);
  EXPECT_EQ(dir.Read("backup.sqlite"), "copied");
  EXPECT_EQ(Names(dir.root), std::vector<std::string>{"backup.sqlite"});
}

// Each step of a replacement failing in turn, as a full disk, a failed sync
// or a refused rename would make it: the old page stays as it was, whole,
// no new file is left beside it, and the failure names the page.
TEST(ReplaceFile, AFailedStepLeavesTheOldFileAndNothingBeside) {
  const testing::TempDir dir;
  const std::string path = dir.Path("page.html");
  ReplaceFile(path, "old page");
  // Each case fails the nth matching host call with `error`; `reason` is the text expected in the
  // resulting base::Failure.
  const struct {
    const char* what;
    dxtally::testing::Call call;
    int nth;
    base::ErrorNumber error;
    const char* reason;
  } cases[] = {
      {"the new file cannot be made", dxtally::testing::Call::kCreate, 1, base::kDiskFull, "No space left on device"},
      {"its mode cannot be set", dxtally::testing::Call::kSetPermissions, 1, base::kAccessDenied, "permission denied"},
      {"the first write fails", dxtally::testing::Call::kWrite, 1, base::kDiskFull, "No space left on device"},
      {"the sync fails", dxtally::testing::Call::kSync, 1, base::kDeviceIoError, "input/output error"},
      {"the rename fails", dxtally::testing::Call::kRename, 1, base::kDiskFull, "No space left on device"},
      {"the directory's sync fails", dxtally::testing::Call::kSyncDirectory, 1, base::kDeviceIoError,
       "input/output error"},
  };
  const std::string page = "<html>new page</html>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new injector for each case starts its call counts afresh and carries no fault over.
    dxtally::testing::FaultInjector injector;
    injector.Fail(c.call, c.call == dxtally::testing::Call::kSyncDirectory ? "" : "page.html", c.nth, c.error);
    try {
      ReplaceFile(path, page, 0644, *injector.NativeCalls());
      ADD_FAILURE() << "written";
    } catch (const base::Failure& error) {
      EXPECT_EQ(error.path, path);
      EXPECT_EQ(error.reason, c.reason);
    }
    // Confirms that the replacement really reached the call meant to fail.
    EXPECT_GT(injector.Count(c.call, c.call == dxtally::testing::Call::kSyncDirectory ? "" : "page.html"), 0);
    // A failed sync of the directory comes after the rename: the new page is
    // in place, whole; before it, the old one is.
    EXPECT_EQ(dir.Read("page.html"), c.call == dxtally::testing::Call::kSyncDirectory ? page : "old page");
    EXPECT_EQ(Names(dir.root), std::vector<std::string>{"page.html"});
    // Written through the real host calls, this puts the old page back for the next case, as a
    // failed directory sync leaves the new one in place.
    ReplaceFile(path, "old page");
  }
}

}  // namespace
}  // namespace dxtally::history::commands
