// Each way that resolving a path, holding its directories and opening a file
// beneath them can fail, reached through the fault injector on a real drive
// whose names differ in case from those asked for.

#include "host/drive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/dos_error.h"
#include "fault_injector.h"
#include "host/byte_file.h"
#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::host {
namespace {

using testing::Call;

base::DosError ErrorOf(const Drive& drive, OpenMode mode) {
  try {
    if (mode == OpenMode::kRead) {
      OpenByteFileForReading(drive, "\\packclus\\dx.dat");
    } else {
      OpenByteFileForUpdate(drive, "\\packclus\\dx.dat");
    }
  } catch (const base::DosError& error) {
    return error;
  }
  return {base::kNoError, {}, {}};
}

TEST(Drive, EveryFailureOfResolvingHoldingAndOpeningNamesItsPath) {
  if (!testing::CaseSensitiveFileSystem()) GTEST_SKIP() << "names that differ only in case are one name here";
  const struct {
    Call call;
    const char* file;
    int nth;
    base::ErrorNumber injected;
    OpenMode mode;
    int number;
    const char* shown;
  } cases[] = {
      // The drive's root: looking for packclus, listing for a variant, looking
      // at the variant (a failure there passes the name over), holding it.
      {Call::kInspect, "/packclus", 1, base::kMediaError, OpenMode::kRead, 72, "packclus/dx.dat"},
      {Call::kList, "/.", 1, base::kDeviceIoError, OpenMode::kRead, 57, "packclus/dx.dat"},
      {Call::kInspect, "/PACKCLUS", 1, base::kDriveNotReady, OpenMode::kRead, 76, "packclus/dx.dat"},
      {Call::kInspect, "/PACKCLUS", 2, base::kDriveNotReady, OpenMode::kRead, 71, "packclus/dx.dat"},
      {Call::kOpenDirectory, "/PACKCLUS", 1, base::kAccessDenied, OpenMode::kRead, 75, "packclus/dx.dat"},
      // Beneath the held directory: the same for the file, then its opening,
      // what it is, and the second look at its name.
      {Call::kInspect, "PACKCLUS/dx.dat", 1, base::kMediaError, OpenMode::kRead, 72, "PACKCLUS/dx.dat"},
      {Call::kList, "PACKCLUS/.", 1, base::kDeviceIoError, OpenMode::kRead, 57, "PACKCLUS/dx.dat"},
      {Call::kInspect, "PACKCLUS/DX.DAT", 1, base::kDriveNotReady, OpenMode::kRead, 53, "PACKCLUS/dx.dat"},
      {Call::kInspect, "PACKCLUS/DX.DAT", 2, base::kDriveNotReady, OpenMode::kRead, 71, "PACKCLUS/dx.dat"},
      {Call::kOpen, "PACKCLUS/DX.DAT", 1, base::kTooManyFiles, OpenMode::kRead, 67, "PACKCLUS/DX.DAT"},
      {Call::kIdentify, "PACKCLUS/DX.DAT", 1, base::kDeviceIoError, OpenMode::kRead, 57, "PACKCLUS/DX.DAT"},
      {Call::kInspect, "PACKCLUS/DX.DAT", 3, base::kMediaError, OpenMode::kUpdate, 72, "PACKCLUS/DX.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " #" + std::to_string(c.nth));
    testing::TempDrive drive(testing::TempDrive::kEmpty);
    drive.MakeDirectory("PACKCLUS");
    drive.Write("PACKCLUS/DX.DAT", "spots");
    testing::FaultInjector injector;
    injector.Fail(c.call, c.file, c.nth, c.injected);
    Drive faulty = drive.HostDrive();
    faulty.native = injector.NativeCalls();
    base::DosError error = ErrorOf(faulty, c.mode);
    EXPECT_EQ(error.number, c.number);
    EXPECT_EQ(error.path, c.shown);
    EXPECT_EQ(drive.Read("PACKCLUS/DX.DAT"), "spots");
    EXPECT_FALSE(drive.Exists("PACKCLUS/dx.dat"));
  }
}

TEST(Drive, AFileReplacedWhileItWasOpenedIsRefused) {
  testing::TempDrive drive;
  drive.Write("packclus/dx.dat", "spots");
  drive.Write("packclus/other", "another file");
  testing::FaultInjector injector;
  // Just before the second look at the name, another file takes it.
  std::error_code renamed;
  injector.Before(Call::kInspect, "packclus/dx.dat", [&](int nth) {
    if (nth == 2) std::filesystem::rename(drive.Path("packclus/other"), drive.Path("packclus/dx.dat"), renamed);
  });
  Drive faulty = drive.HostDrive();
  faulty.native = injector.NativeCalls();
  base::DosError error = ErrorOf(faulty, OpenMode::kUpdate);
  if (renamed) GTEST_SKIP() << "this host renames nothing over an open file: " << renamed.message();
  EXPECT_EQ(error.number, base::kAccessDenied);
  EXPECT_EQ(error.reason, kRefusedReplaced);
  EXPECT_EQ(error.path, "packclus/dx.dat");
}

TEST(Drive, ASecondInjectorWhileOneIsActiveIsRefused) {
  testing::FaultInjector first;
  EXPECT_THROW(testing::FaultInjector second, std::logic_error);
  EXPECT_NE(first.NativeCalls(), nullptr);
}

TEST(Drive, NoSymbolicLinkBelowTheRootIsHeldThoughTheRootMayBeOne) {
  testing::TempDrive place(testing::TempDrive::kEmpty);
  place.MakeDirectory("node/files");
  std::error_code failed;
  std::filesystem::create_directory_symlink(place.Path("node"), place.Path("root"), failed);
  if (failed) GTEST_SKIP() << "this host cannot make a symbolic link here: " << failed.message();
  // The root as the operator names it: a link, followed.
  const Drive viaLink{place.Path("root")};
  HeldDirectory root = HoldDriveRoot(viaLink);
  EXPECT_EQ(HoldDirectoriesOf(root, "\\files\\dxtally.dx").shownPath, "files");

  // A link in place of a directory beneath it is refused by its own name.
  testing::TempDrive drive(testing::TempDrive::kEmpty);
  drive.MakeDirectory("elsewhere/files");
  std::filesystem::create_directory_symlink(drive.Path("elsewhere"), drive.Path("packclus"));
  HeldDirectory driveRoot = HoldDriveRoot(drive.HostDrive());
  base::DosError error;
  try {
    HoldDirectoriesOf(driveRoot, R"(\packclus\files\dxtally.dx)");
  } catch (const base::DosError& thrown) {
    error = thrown;
  }
  EXPECT_EQ(error.number, base::kAccessDenied);
  EXPECT_EQ(error.path, "packclus");
  EXPECT_EQ(error.reason, kRefusedSymbolicLink);

  // Among case variants a link to a directory counts as none, however its
  // name sorts.
  if (!testing::CaseSensitiveFileSystem()) return;
  std::filesystem::remove(drive.Path("packclus"));
  drive.MakeDirectory("packcluS");
  std::filesystem::create_directory_symlink(drive.Path("elsewhere"), drive.Path("PACKCLUS"));
  EXPECT_EQ(HoldDirectoriesOf(driveRoot, "\\packclus\\dx.dat").shownPath, "packcluS");
}

}  // namespace
}  // namespace dxtally::host
