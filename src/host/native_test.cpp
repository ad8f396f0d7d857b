// The promises of the native table, as every platform must keep them. The
// set-up and the checks go through the standard library alone, so that what
// is tested is only the table.

#include "host/native.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/process.h"

namespace dxtally::host {
namespace {

namespace fs = std::filesystem;

// Stands in for a handle that a failed opening must leave as it was.
constexpr NativeHandle kUntouched = 4242;

std::string Utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path FromUtf8(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

const char* ModeName(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead: return "kRead";
    case OpenMode::kReadNoLink: return "kReadNoLink";
    case OpenMode::kUpdate: return "kUpdate";
    case OpenMode::kWrite: return "kWrite";
  }
  return "?";
}

// A file opened through the table, closed at the end of the scope.
struct OpenFile {
  OpenFile(const std::string& path, OpenMode mode) { status = HostNative().open({}, path, mode, &handle); }
  ~OpenFile() {
    if (handle != kNoHandle) HostNative().close(handle);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  NativeStatus Close() {
    NativeStatus closed = HostNative().close(handle);
    handle = kNoHandle;
    return closed;
  }
  std::string ReadAt(std::int64_t position, std::size_t length) const {
    std::string bytes(length, '?');
    std::size_t got = length + 1;
    NativeStatus read = HostNative().readAt(handle, position, bytes.data(), length, &got);
    EXPECT_EQ(read.number, 0) << "reading " << length << " at " << position;
    EXPECT_LE(got, length);
    bytes.resize(std::min(got, length));
    return bytes;
  }
  std::int64_t Size() const {
    std::int64_t size = -1;
    EXPECT_EQ(HostNative().size(handle, &size).number, 0);
    return size;
  }

  NativeHandle handle = kNoHandle;
  NativeStatus status;
};

class NativeTest : public ::testing::Test {
 protected:
  NativeTest() {
    fs::path base = fs::temp_directory_path();
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; !fs::create_directory(
             root = base / ("dxtally-native-" + std::to_string(stamp) + "-" + std::to_string(attempt)));
         ++attempt) {
    }
  }
  ~NativeTest() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::string Path(std::string_view relative) const { return Utf8(root / FromUtf8(relative)); }
  void Write(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(root / FromUtf8(relative), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << relative;
  }
  std::string Read(std::string_view relative) const {
    std::ifstream in(root / FromUtf8(relative), std::ios::binary);
    EXPECT_TRUE(in.good()) << relative;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(std::string_view relative) const { return fs::exists(fs::symlink_status(root / FromUtf8(relative))); }
  void MakeDirectory(std::string_view relative) const { fs::create_directories(root / FromUtf8(relative)); }

  const Native& native = HostNative();

 private:
  fs::path root;
};

TEST_F(NativeTest, FailedOpeningsGiveTheirNumberAndLeaveNothingBehind) {
  MakeDirectory("files");
  Write("dx.dat", "spots");
  const struct {
    const char* path;
    OpenMode mode;
    int error;
    const char* reason;
  } cases[] = {
      {"absent.dat", OpenMode::kRead, 53, nullptr},         {"nodir/dxtally.dx", OpenMode::kRead, 76, nullptr},
      {"nodir/dxtally.dx", OpenMode::kUpdate, 76, nullptr}, {"nodir/dxtally.dx", OpenMode::kWrite, 76, nullptr},
      {"dx.dat/dxtally.dx", OpenMode::kWrite, 76, nullptr}, {"files", OpenMode::kRead, 75, kRefusedNotRegular},
      {"files", OpenMode::kUpdate, 75, kRefusedNotRegular}, {"files", OpenMode::kWrite, 75, kRefusedNotRegular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " as " + ModeName(c.mode));
    NativeHandle handle = kUntouched;
    NativeStatus status = native.open({}, Path(c.path), c.mode, &handle);
    EXPECT_EQ(status.number, c.error);
    if (c.reason != nullptr) {
      EXPECT_STREQ(status.reason, c.reason);
    }
    EXPECT_EQ(handle, kUntouched);
    if (status.number == 0) native.close(handle);
  }
  EXPECT_FALSE(Exists("absent.dat"));
  EXPECT_FALSE(Exists("nodir"));
  EXPECT_TRUE(fs::is_empty(Path("files")));
  EXPECT_EQ(Read("dx.dat"), "spots");
}

TEST_F(NativeTest, OpeningCreatesMissingFilesAndKeepsWhatIsThere) {
  const struct {
    const char* name;
    OpenMode mode;
    bool exists;
    std::string_view before;
    std::string_view after;
  } cases[] = {
      {"dx.dat", OpenMode::kRead, true, "spots", "spots"},
      {"dxtally.ctr", OpenMode::kUpdate, true, " 344000", " 344000"},
      {"new.ctr", OpenMode::kUpdate, false, "", ""},
      {"dxtally.ope", OpenMode::kWrite, true, "the last run's log", "the last run's log"},
      {"dxtally.dx", OpenMode::kWrite, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as " + ModeName(c.mode));
    if (c.exists) Write(c.name, c.before);
    OpenFile file(Path(c.name), c.mode);
    ASSERT_EQ(file.status.number, 0);
    ASSERT_NE(file.handle, kNoHandle);
    EXPECT_EQ(file.Size(), static_cast<std::int64_t>(c.after.size()));
    EXPECT_EQ(file.Close().number, 0);
    EXPECT_EQ(Read(c.name), c.after);
  }
}

TEST_F(NativeTest, AReadHandleDoesNotWrite) {
  Write("dx.dat", "spots");
  OpenFile file(Path("dx.dat"), OpenMode::kRead);
  ASSERT_EQ(file.status.number, 0);
  EXPECT_NE(native.writeAt(file.handle, 0, "X", 1).number, 0);
  EXPECT_NE(native.cut(file.handle, 0).number, 0);
  file.Close();
  EXPECT_EQ(Read("dx.dat"), "spots");
}

TEST_F(NativeTest, IdentifyTellsWhatAnOpenHandleIsAndItsLinks) {
  const std::string content("keep these bytes\r\n\xA1\x00\xFF", 21);
  Write("dxtally.ope", content);
  std::error_code failed;
  fs::create_hard_link(Path("dxtally.ope"), Path("other.ope"), failed);
  if (failed) GTEST_SKIP() << "this host cannot make a hard link here: " << failed.message();

  NodeInfo byName;
  ASSERT_EQ(native.inspect({}, Path("other.ope"), &byName).number, 0);
  for (OpenMode mode : {OpenMode::kRead, OpenMode::kUpdate, OpenMode::kWrite}) {
    SCOPED_TRACE(ModeName(mode));
    OpenFile file(Path("dxtally.ope"), mode);
    ASSERT_EQ(file.status.number, 0);
    NodeInfo opened;
    ASSERT_EQ(native.identify(file.handle, &opened).number, 0);
    EXPECT_EQ(opened.kind, NodeKind::kRegular);
    EXPECT_EQ(opened.linkCount, 2u);
    EXPECT_TRUE(opened.volume == byName.volume && opened.fileId == byName.fileId);
  }
  EXPECT_EQ(Read("dxtally.ope"), content);
}

TEST_F(NativeTest, SymbolicLinksAreFollowedForReadingAndRefusedForWritingOrReadingOwnFiles) {
  Write("target.ope", "the target's bytes");
  std::error_code failed;
  fs::create_symlink("target.ope", Path("link.ope"), failed);
  if (failed) GTEST_SKIP() << "this host cannot make a symbolic link here: " << failed.message();
  fs::create_symlink("absent.ope", Path("dangling.ope"), failed);
  ASSERT_FALSE(failed) << failed.message();

  for (const char* name : {"link.ope", "dangling.ope"}) {
    for (OpenMode mode : {OpenMode::kReadNoLink, OpenMode::kUpdate, OpenMode::kWrite}) {
      SCOPED_TRACE(std::string(name) + " as " + ModeName(mode));
      NativeHandle handle = kUntouched;
      NativeStatus status = native.open({}, Path(name), mode, &handle);
      EXPECT_EQ(status.number, 75);
      EXPECT_STREQ(status.reason, kRefusedSymbolicLink);
      EXPECT_EQ(handle, kUntouched);
    }
  }
  EXPECT_EQ(Read("target.ope"), "the target's bytes");
  EXPECT_FALSE(Exists("absent.ope"));

  OpenFile reader(Path("link.ope"), OpenMode::kRead);
  ASSERT_EQ(reader.status.number, 0);
  EXPECT_EQ(reader.ReadAt(0, 100), "the target's bytes");
  NodeInfo info;
  ASSERT_EQ(native.inspect({}, Path("link.ope"), &info).number, 0);
  EXPECT_EQ(info.kind, NodeKind::kRegular);
  EXPECT_TRUE(info.symbolicLink);
  ASSERT_EQ(native.inspect({}, Path("dangling.ope"), &info).number, 0);
  EXPECT_EQ(info.kind, NodeKind::kOther) << "a name that leads nowhere is still something";
  EXPECT_TRUE(info.symbolicLink);
  ASSERT_EQ(native.inspect({}, Path("target.ope"), &info).number, 0);
  EXPECT_FALSE(info.symbolicLink);
}

TEST_F(NativeTest, ReadsReturnWhatExistsAndWritesLandWhereTold) {
  Write("dx.dat", "0123456789");
  OpenFile file(Path("dx.dat"), OpenMode::kUpdate);
  ASSERT_EQ(file.status.number, 0);
  const struct {
    std::int64_t position;
    std::size_t length;
    std::string_view bytes;
  } reads[] = {
      {0, 10, "0123456789"}, {2, 3, "234"}, {8, 5, "89"}, {10, 5, ""}, {1000, 5, ""}, {4, 0, ""},
  };
  for (const auto& r : reads) EXPECT_EQ(file.ReadAt(r.position, r.length), r.bytes) << "at " << r.position;

  ASSERT_EQ(native.writeAt(file.handle, 12, "ab", 2).number, 0);
  EXPECT_EQ(file.Size(), 14);
  ASSERT_EQ(native.writeAt(file.handle, 3, "XY", 2).number, 0);
  EXPECT_EQ(file.ReadAt(0, 20), std::string("012XY56789\0\0ab", 14));

  ASSERT_EQ(native.cut(file.handle, 5).number, 0);
  EXPECT_EQ(file.Size(), 5);
  ASSERT_EQ(native.cut(file.handle, 8).number, 0);
  EXPECT_EQ(file.ReadAt(0, 20), std::string("012XY\0\0\0", 8));
  EXPECT_EQ(file.Close().number, 0);
  EXPECT_EQ(Read("dx.dat"), std::string("012XY\0\0\0", 8));
}

TEST_F(NativeTest, PositionsBeyondFourGibibytesKeepTheirHighBits) {
  constexpr std::int64_t kFar = (std::int64_t{1} << 32) + 2;
  OpenFile file(Path("far.dat"), OpenMode::kUpdate);
  ASSERT_EQ(file.status.number, 0);
  ASSERT_EQ(native.writeAt(file.handle, kFar, "far", 3).number, 0);
  EXPECT_EQ(file.Size(), kFar + 3);
  EXPECT_EQ(file.ReadAt(kFar - 2, 10), std::string("\0\0far", 5));
  EXPECT_EQ(file.ReadAt(0, 8), std::string(8, '\0'));
  ASSERT_EQ(native.cut(file.handle, kFar + 1).number, 0);
  EXPECT_EQ(file.Size(), kFar + 1);
  EXPECT_EQ(file.ReadAt(kFar, 10), "f");
  ASSERT_EQ(native.cut(file.handle, 0).number, 0);
}

TEST_F(NativeTest, AppendsFollowWhatTheHandleAppendedBefore) {
  Write("dxtally.ope", "the last run's log, longer than the new one");
  OpenFile log(Path("dxtally.ope"), OpenMode::kWrite);
  ASSERT_EQ(log.status.number, 0);
  const std::string block(200000, '\xC4');
  ASSERT_EQ(native.append(log.handle, "abc", 3).number, 0);
  ASSERT_EQ(native.append(log.handle, "def\r\n", 5).number, 0);
  // A positioned write neither moves the appends nor is moved by them.
  ASSERT_EQ(native.writeAt(log.handle, 0, "X", 1).number, 0);
  ASSERT_EQ(native.append(log.handle, block.data(), block.size()).number, 0);
  ASSERT_EQ(native.append(log.handle, "\xA1", 1).number, 0);
  EXPECT_EQ(log.Close().number, 0);
  EXPECT_EQ(Read("dxtally.ope"), "Xbcdef\r\n" + block + "\xA1");
}

TEST_F(NativeTest, InspectTellsWhatStandsAtAPath) {
  Write("dx.dat", "spots");
  Write("dxtally.ctr", " 86");
  MakeDirectory("files");
  const struct {
    const char* path;
    NodeKind kind;
  } cases[] = {
      {"dx.dat", NodeKind::kRegular},
      {"files", NodeKind::kDirectory},
      {"absent.dat", NodeKind::kMissing},
      {"nodir/absent.dat", NodeKind::kMissing},
  };
  for (const auto& c : cases) {
    NodeInfo info;
    info.linkCount = 99;
    EXPECT_EQ(native.inspect({}, Path(c.path), &info).number, 0) << c.path;
    EXPECT_EQ(info.kind, c.kind) << c.path;
    if (c.kind == NodeKind::kRegular) {
      EXPECT_EQ(info.linkCount, 1u) << c.path;
    }
  }

  NodeInfo first;
  NodeInfo again;
  NodeInfo other;
  NodeInfo linked;
  ASSERT_EQ(native.inspect({}, Path("dx.dat"), &first).number, 0);
  ASSERT_EQ(native.inspect({}, Path("files/../dx.dat"), &again).number, 0);
  ASSERT_EQ(native.inspect({}, Path("dxtally.ctr"), &other).number, 0);
  EXPECT_TRUE(first.volume == again.volume && first.fileId == again.fileId);
  EXPECT_FALSE(first.volume == other.volume && first.fileId == other.fileId);

  std::error_code failed;
  fs::create_hard_link(Path("dx.dat"), Path("files/dx.dat"), failed);
  if (failed) GTEST_SKIP() << "this host cannot make a hard link here: " << failed.message();
  ASSERT_EQ(native.inspect({}, Path("files/dx.dat"), &linked).number, 0);
  EXPECT_EQ(linked.linkCount, 2u);
  EXPECT_TRUE(first.volume == linked.volume && first.fileId == linked.fileId);
}

TEST_F(NativeTest, ListDirectoryGivesEveryNameAsUtf8) {
  MakeDirectory("empty");
  MakeDirectory("packclus/files");
  const std::string accented =
      "se\xC3\xB1"
      "al.txt";  // "señal.txt"
  Write("packclus/dx.dat", "spots");
  Write("packclus/DXTALLY.CTR", " 86");
  Write("packclus/" + accented, "accented");

  std::vector<std::string> names{"stale"};
  ASSERT_EQ(native.listDirectory({}, Path("empty"), &names).number, 0);
  EXPECT_TRUE(names.empty());

  ASSERT_EQ(native.listDirectory({}, Path("packclus"), &names).number, 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DXTALLY.CTR", "dx.dat", "files", accented}));

  // The name as listed opens the file.
  OpenFile file(Path("packclus/" + names.back()), OpenMode::kRead);
  ASSERT_EQ(file.status.number, 0);
  EXPECT_EQ(file.ReadAt(0, 100), "accented");

  EXPECT_NE(native.listDirectory({}, Path("absent"), &names).number, 0);
}

// A named mutex is recursive for the thread that owns it, while a POSIX lock
// belongs to one open file, so another run is played by another thread.
NativeStatus LockFromAnotherRun(const std::string& directory, std::string* reason) {
  NativeStatus status;
  std::thread run([&] {
    NativeHandle lock = kNoHandle;
    status = HostNative().lockDrive({kNoHandle, directory}, 100, &lock);
    *reason = status.reason != nullptr ? status.reason : "";
    if (status.number == 0) HostNative().unlockDrive(lock);
  });
  run.join();
  return status;
}

TEST_F(NativeTest, OneRunHoldsADriveAtATime) {
  MakeDirectory("packclus/files");
  MakeDirectory("other");
  NativeHandle held = kUntouched;
  ASSERT_EQ(native.lockDrive({kNoHandle, Path("packclus")}, 100, &held).number, 0);
  ASSERT_NE(held, kNoHandle) << "this host can lock a directory";
  ASSERT_NE(held, kUntouched);

  const struct {
    const char* directory;
    int error;
    const char* reason;
  } cases[] = {
      {"packclus", 75, kRefusedDriveHeld},
      {"packclus/files/..", 75, kRefusedDriveHeld},
      {"other", 0, ""},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(LockFromAnotherRun(Path(c.directory), &reason).number, c.error) << c.directory;
    EXPECT_EQ(reason, c.reason) << c.directory;
  }

  native.unlockDrive(held);
  std::string reason;
  EXPECT_EQ(LockFromAnotherRun(Path("packclus"), &reason).number, 0) << reason;
}

TEST_F(NativeTest, DriveDirectoryProblemNamesWhatIsWrong) {
  Write("dx.dat", "spots");
  MakeDirectory("packclus");
  const struct {
    const char* path;
    const char* problem;
  } cases[] = {
      {"packclus", nullptr},
      {"absent", "no such directory"},
      {"absent/deeper", "no such directory"},
      {"dx.dat", "not a directory"},
  };
  for (const auto& c : cases) {
    const char* problem = DriveDirectoryProblem(Path(c.path));
    EXPECT_EQ(std::string(problem != nullptr ? problem : "(none)"), c.problem != nullptr ? c.problem : "(none)")
        << c.path;
  }
}

TEST_F(NativeTest, LocalTimeIsTheLibrarysLocalTime) {
  std::time_t before = std::time(nullptr);
  LocalTime now = ReadLocalTime();
  std::time_t after = std::time(nullptr);
  std::tm parts{};
  parts.tm_year = now.year - 1900;
  parts.tm_mon = now.month - 1;
  parts.tm_mday = now.day;
  parts.tm_hour = now.hour;
  parts.tm_min = now.minute;
  parts.tm_sec = now.second;
  parts.tm_isdst = -1;
  std::time_t read = std::mktime(&parts);
  EXPECT_GE(read, before - 1);
  EXPECT_LE(read, after + 1);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31) << now.month << "/" << now.day;
}

}  // namespace
}  // namespace dxtally::host
