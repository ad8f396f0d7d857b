#include "history/commands/replace_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/temp_dir.h"

namespace dxtally::history::commands {
namespace {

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
  EXPECT_EQ(ModeOf(path), 0644u);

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
    } catch (const FileError& error) {
      EXPECT_EQ(error.path, c.path);
      EXPECT_EQ(std::string(error.what()), c.reason) << c.path;
    }
  }
  EXPECT_EQ(Names(dir.Path("www")), std::vector<std::string>{"page.html"});
  EXPECT_EQ(Names(dir.root), std::vector<std::string>{"www"});
}

}  // namespace
}  // namespace dxtally::history::commands
