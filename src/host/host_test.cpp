#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/byte_file.h"
#include "host/errno_map.h"
#include "host/drive.h"
#include "host/text_file.h"
#include "temp_drive.h"

namespace dxtally::host {
namespace {

// Runs `action` and returns the error number it threw, or 0.
template <typename Action>
int ErrorOf(Action action) {
  try {
    action();
  } catch (const DosError& error) {
    return error.number;
  }
  return 0;
}

TEST(ResolvePath, FindsComponentsExactlyThenIgnoringCase) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  drive.MakeDirectory("PACKCLUS/Files");
  drive.Write("PACKCLUS/DX.DAT", "x");
  EXPECT_EQ(ResolvePath(drive.drive(), "\\packclus\\dx.dat"), drive.root + "/PACKCLUS/DX.DAT");
  EXPECT_EQ(ResolvePath(drive.drive(), "\\packclus\\files\\dxtally.dx"), drive.root + "/PACKCLUS/Files/dxtally.dx");
  // An exact name wins over one that differs in case.
  drive.Write("PACKCLUS/dx.dat", "y");
  EXPECT_EQ(ResolvePath(drive.drive(), "\\packclus\\dx.dat"), drive.root + "/PACKCLUS/dx.dat");
}

TEST(ResolvePath, MissingOrMisplacedDirectoriesArePathNotFound) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  EXPECT_EQ(ErrorOf([&] { ResolvePath(drive.drive(), "\\packclus\\dx.dat"); }), kPathNotFound);
  drive.Write("packclus", "a file where a directory belongs");
  EXPECT_EQ(ErrorOf([&] { ResolvePath(drive.drive(), "\\packclus\\dx.dat"); }), kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { ResolvePath(drive.drive(), "\\packclus\\files\\dxtally.dx"); }), kPathNotFound);
}

TEST(ByteFile, OpeningFailuresGiveTheirErrorNumbers) {
  testing::TempDrive drive;
  EXPECT_EQ(ErrorOf([&] { OpenByteFileForReading(drive.drive(), "\\packclus\\dx.dat"); }), kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { OpenByteFileForReading(drive.drive(), "\\packclus\\files"); }), kAccessDenied);
  EXPECT_EQ(ErrorOf([&] { OpenByteFileForUpdate(drive.drive(), "\\packclus\\files"); }), kAccessDenied);
  EXPECT_EQ(ErrorOf([&] { CreateTextFile(drive.drive(), "\\packclus\\files"); }), kAccessDenied);
  EXPECT_EQ(ErrorOf([&] { CreateTextFile(drive.drive(), "\\nothere\\dxtally.ope"); }), kPathNotFound);
}

TEST(ByteFile, UpdateCreatesUnderTheNameAsWrittenAndKeepsContent) {
  testing::TempDrive drive;
  { ByteFile created = OpenByteFileForUpdate(drive.drive(), "\\packclus\\dxtally.ctr"); }
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), "");
  drive.Write("packclus/dxtally.ctr", " 344000");
  ByteFile marker = OpenByteFileForUpdate(drive.drive(), "\\PACKCLUS\\DXTALLY.CTR");
  EXPECT_EQ(FileSize(marker), 7);
  WriteAt(marker, 0, " 86");
  Truncate(marker, 3);
  EXPECT_EQ(ReadAt(marker, 0, 100), " 86");
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 86");
}

TEST(ByteFile, ReadsAtTheEndReturnWhatExistsAndSeeAppendedBytes) {
  testing::TempDrive drive;
  drive.Write("packclus/dx.dat", "0123456789");
  ByteFile file = OpenByteFileForReading(drive.drive(), "\\packclus\\dx.dat");
  EXPECT_EQ(ReadAt(file, 2, 3), "234");
  EXPECT_EQ(ReadAt(file, 8, 5), "89");
  EXPECT_EQ(ReadAt(file, 10, 5), "");
  EXPECT_EQ(ReadAt(file, 1000, 5), "");
  drive.AppendTo("packclus/dx.dat", "abc");
  EXPECT_EQ(FileSize(file), 13);
  EXPECT_EQ(ReadAt(file, 8, 5), "89abc");
  EXPECT_EQ(ReadAt(file, 2, 3), "234");
}

TEST(TextFile, AppendsBytesUnchangedAndCutsAnExistingFile) {
  testing::TempDrive drive;
  drive.Write("packclus/dxtally.ope", "old content that must go");
  TextFile log = CreateTextFile(drive.drive(), "\\packclus\\dxtally.ope");
  Append(log, std::string("\x00\xA1\xFF\r\n", 5));
  Append(log, std::string(100000, '\xC4'));
  Close(log);
  std::string content = drive.Read("packclus/dxtally.ope");
  EXPECT_EQ(content.size(), 100005u);
  EXPECT_EQ(content.substr(0, 5), std::string("\x00\xA1\xFF\r\n", 5));
}

TEST(TextFile, AFullDiskFailsTheFlushWithDiskFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this host has no /dev/full";
  testing::TempDrive drive;
  std::filesystem::create_symlink("/dev/full", drive.Path("packclus/files/dxtally.bar"));
  TextFile chart = CreateTextFile(drive.drive(), "\\packclus\\files\\dxtally.bar");
  Append(chart, "line\r\n");
  EXPECT_EQ(ErrorOf([&] { Flush(chart); }), kDiskFull);
}

TEST(ByteFile, AReadOnlyFileRefusesUpdate) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, where file permissions refuse nothing";
  testing::TempDrive drive;
  drive.Write("packclus/dxtally.ctr", " 86");
  std::filesystem::permissions(drive.Path("packclus/dxtally.ctr"), std::filesystem::perms::owner_read);
  EXPECT_EQ(ErrorOf([&] { OpenByteFileForUpdate(drive.drive(), "\\packclus\\dxtally.ctr"); }), kAccessDenied);
  EXPECT_EQ(ErrorOf([&] { OpenByteFileForReading(drive.drive(), "\\packclus\\dxtally.ctr"); }), 0);
}

TEST(ErrorNumbers, MapHostFailures) {
  const struct {
    int err;
    int number;
  } cases[] = {
      {ENOENT, kFileNotFound}, {ENOTDIR, kPathNotFound}, {EACCES, kAccessDenied}, {EPERM, kAccessDenied},
      {EISDIR, kAccessDenied}, {EMFILE, kTooManyFiles}, {ENFILE, kTooManyFiles}, {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},     {EROFS, kWriteProtected}, {ENXIO, kDriveNotReady}, {ENODEV, kDriveNotReady},
      {ENOMEDIUM, kDriveNotReady}, {EIO, kDeviceIoError}, {ENOMEM, kOutOfMemory}, {EINVAL, kOtherFailure},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumberFromErrno(c.err), c.number) << c.err;
}

}  // namespace
}  // namespace dxtally::host
