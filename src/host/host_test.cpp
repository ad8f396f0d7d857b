#include <gtest/gtest.h>

#include <filesystem>

#include "base/dos_error.h"
#include "fault_injector.h"
#include "host/byte_file.h"
#include "host/drive.h"
#include "host/text_file.h"
#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::host {
namespace {

// The DosError an action threw; number 0 when it threw none.
template <typename Action>
base::DosError ErrorOf(Action action) {
  try {
    action();
  } catch (const base::DosError& error) {
    return error;
  }
  return {base::kNoError, {}, {}};
}

TEST(ResolvePath, TakesTheExactNameFirstThenACaseVariantOfTheKindWanted) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  drive.MakeDirectory("PACKCLUS/Files");
  drive.Write("PACKCLUS/DX.DAT", "x");
  if (!testing::CaseSensitiveFileSystem()) {
    // The host finds every name as written, so it is taken as written.
    EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\dx.dat").hostPath, drive.root + "/packclus/dx.dat");
    EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\files\\dxtally.dx").shownPath, "packclus/files/dxtally.dx");
    GTEST_SKIP() << "names that differ only in case are one name on this file system: no variants to choose from";
  }
  EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\dx.dat").hostPath, drive.root + "/PACKCLUS/DX.DAT");
  ResolvedPath report = ResolvePath(drive.HostDrive(), R"(\packclus\files\dxtally.dx)");
  EXPECT_EQ(report.hostPath, drive.root + "/PACKCLUS/Files/dxtally.dx");
  EXPECT_EQ(report.shownPath, "PACKCLUS/Files/dxtally.dx");

  // Among variants the smallest name wins, but only among those of the kind
  // wanted: a directory for a directory component, a file for the last one.
  drive.Write("PACKCLUS/Dx.dat", "y");
  EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\dx.dat").shownPath, "PACKCLUS/DX.DAT");
  drive.MakeDirectory("PACKCLUS/DX.DAt");
  EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\dx.dat").shownPath, "PACKCLUS/DX.DAT");
  drive.Write("Packclus", "a file");
  EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\dx.dat").shownPath, "PACKCLUS/DX.DAT");

  // The exact name comes first, whatever it is.
  drive.Write("PACKCLUS/dx.dat", "z");
  EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\dx.dat").shownPath, "PACKCLUS/dx.dat");
  drive.Write("packclus", "a file where the directory belongs");
  base::DosError error = ErrorOf([&] { ResolvePath(drive.HostDrive(), "\\packclus\\dx.dat"); });
  EXPECT_EQ(error.number, base::kPathNotFound);
  EXPECT_EQ(error.path, "packclus/dx.dat");
}

TEST(ResolvePath, AMissingDirectoryIsPathNotFoundShownAsWritten) {
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  drive.MakeDirectory("PACKCLUS");
  // Where the host finds a name whatever its case, the name as written is the
  // one found.
  const std::string found = testing::CaseSensitiveFileSystem() ? "PACKCLUS" : "packclus";
  const struct {
    const char* dosPath;
    std::string shown;
  } cases[] = {
      {R"(\packclus\files\dxtally.dx)", found + "/files/dxtally.dx"},
      {"\\nothere\\dxtally.ope", "nothere/dxtally.ope"},
  };
  for (const auto& c : cases) {
    base::DosError error = ErrorOf([&] { ResolvePath(drive.HostDrive(), c.dosPath); });
    EXPECT_EQ(error.number, base::kPathNotFound) << c.dosPath;
    EXPECT_EQ(error.path, c.shown) << c.dosPath;
  }
  // A missing last component is no error: it is created under the name as written.
  EXPECT_EQ(ResolvePath(drive.HostDrive(), "\\packclus\\DxTally.ctr").shownPath, found + "/DxTally.ctr");
}

TEST(ByteFile, UpdateCreatesUnderTheNameAsWrittenAndKeepsContent) {
  testing::TempDrive drive;
  {
    ByteFile created = OpenByteFileForUpdate(drive.HostDrive(), "\\packclus\\dxtally.ctr");
    EXPECT_EQ(created.shownPath, "packclus/dxtally.ctr");
  }
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), "");
  drive.Write("packclus/dxtally.ctr", " 344000");
  ByteFile marker = OpenByteFileForUpdate(drive.HostDrive(), "\\PACKCLUS\\DXTALLY.CTR");
  EXPECT_EQ(FileSize(marker), 7);
  WriteAt(marker, 0, " 86");
  Truncate(marker, 3);
  EXPECT_EQ(FileSize(marker), 3);
  EXPECT_EQ(ReadAt(marker, 0, 100), " 86");
  Close(marker);
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 86");
}

TEST(ByteFile, ReadsStopAtTheMeasuredSizeAndSeeAppendedBytes) {
  testing::TempDrive drive;
  drive.Write("packclus/dx.dat", "0123456789");
  ByteFile file = OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");
  EXPECT_EQ(FileSize(file), 10);
  EXPECT_EQ(ReadView(file, 2, 3), "234");
  EXPECT_EQ(ReadView(file, 8, 5), "89");
  EXPECT_EQ(ReadView(file, 10, 5), "");
  EXPECT_EQ(ReadView(file, 1000, 5), "");
  drive.AppendTo("packclus/dx.dat", "abc");
  EXPECT_EQ(ReadView(file, 8, 5), "89") << "not measured since";
  EXPECT_EQ(FileSize(file), 13);
  EXPECT_EQ(ReadView(file, 8, 5), "89abc");
  EXPECT_EQ(ReadAt(file, 11, 5), "bc");

  // The file shrinks and grows again: the block's old bytes past the new end
  // are never served.
  EXPECT_EQ(ReadView(file, 0, 3), "012");  // the block now holds the whole file
  std::filesystem::resize_file(drive.Path("packclus/dx.dat"), 4);
  EXPECT_EQ(FileSize(file), 4);
  EXPECT_EQ(ReadView(file, 2, 5), "23");
  drive.AppendTo("packclus/dx.dat", "XYZ");
  EXPECT_EQ(FileSize(file), 7);
  EXPECT_EQ(ReadView(file, 2, 5), "23XYZ");
  EXPECT_EQ(ReadAt(file, 2, 5), "23XYZ");
}

TEST(ByteFile, AFailedReadLeavesNoStaleBytesBehind) {
  testing::TempDrive drive;
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>('A' + i % 26);  // three read blocks
  drive.Write("packclus/dx.dat", bytes);
  testing::FaultInjector injector;
  Drive faulty = drive.HostDrive();
  faulty.native = injector.NativeCalls();
  ByteFile file = OpenByteFileForReading(faulty, "\\packclus\\dx.dat");
  FileSize(file);
  EXPECT_EQ(ReadView(file, 0, 3), "ABC");
  injector.Fail(testing::Call::kRead, "dx.dat", 2, base::kDeviceIoError);
  EXPECT_EQ(ErrorOf([&] { ReadView(file, 150000, 3); }).number, base::kDeviceIoError);
  EXPECT_EQ(ReadView(file, 150000, 3), bytes.substr(150000, 3));
}

TEST(TextFile, AppendsBytesUnchangedAndCutsAnExistingFile) {
  testing::TempDrive drive;
  drive.Write("packclus/dxtally.ope", "old content that must go");
  TextFile log = CreateTextFile(drive.HostDrive(), "\\packclus\\dxtally.ope");
  Append(log, std::string("\x00\xA1\xFF\r\n", 5));
  Append(log, std::string(100000, '\xC4'));
  Close(log);
  std::string content = drive.Read("packclus/dxtally.ope");
  EXPECT_EQ(content.size(), 100005u);
  EXPECT_EQ(content.substr(0, 5), std::string("\x00\xA1\xFF\r\n", 5));
}

TEST(TextFile, PendingBytesSurviveAMoveAndReachTheFileWithoutClose) {
  testing::TempDrive drive;
  {
    TextFile first = CreateTextFile(drive.HostDrive(), "\\packclus\\dxtally.ope");
    Append(first, "kept ");
    TextFile moved(std::move(first));
    Append(moved, "and more");
    Flush(moved);
    EXPECT_EQ(drive.Read("packclus/dxtally.ope"), "kept and more");
    Append(moved, ", then dropped without Close");
  }
  EXPECT_EQ(drive.Read("packclus/dxtally.ope"), "kept and more, then dropped without Close");
}

TEST(ByteFile, OpeningFailuresGiveTheirErrorNumbersAndPaths) {
  testing::TempDrive drive;
  const struct {
    const char* dosPath;
    int number;
    const char* shown;
  } cases[] = {
      {"\\packclus\\dx.dat", base::kFileNotFound, "packclus/dx.dat"},
      {"\\packclus\\files", base::kAccessDenied, "packclus/files"},
      {R"(\packclus\dx.dat\x)", base::kPathNotFound, "packclus/dx.dat/x"},
  };
  for (const auto& c : cases) {
    base::DosError error = ErrorOf([&] { OpenByteFileForReading(drive.HostDrive(), c.dosPath); });
    EXPECT_EQ(error.number, c.number) << c.dosPath;
    EXPECT_EQ(error.path, c.shown) << c.dosPath;
  }
  EXPECT_EQ(ErrorOf([&] { CreateTextFile(drive.HostDrive(), "\\packclus\\files"); }).number, base::kAccessDenied);
  EXPECT_EQ(ErrorOf([&] { OpenByteFileForUpdate(drive.HostDrive(), "\\packclus\\files"); }).number,
            base::kAccessDenied);
}

}  // namespace
}  // namespace dxtally::host
