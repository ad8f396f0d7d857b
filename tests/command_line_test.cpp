// The installed command's arguments: none runs the tool; --help and --version
// print and touch nothing; anything else is a usage error.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "temp_drive.h"

namespace dxtally::testing {
namespace {

struct Output {
  int status;
  std::string out;
};

// Runs the built binary in `directory`; standard error joins the output.
Output RunBinary(const std::string& directory, const std::string& arguments) {
  std::string command = "cd '" + directory + "' && '" DXTALLY_BINARY "' " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string out;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

bool NothingTouched(const TempDrive& drive) {
  return std::filesystem::is_empty(drive.Path("packclus/files")) && !drive.Exists("packclus/dxtally.ope") &&
         !drive.Exists("packclus/dxtally.ctr");
}

TEST(CommandLine, HelpAndVersionPrintAndTouchNoFile) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  Output help = RunBinary(drive.root, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("packclus/dx.dat"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  Output version = RunBinary(drive.root, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "dxtally " DXTALLY_VERSION "\n");
  EXPECT_TRUE(NothingTouched(drive));
}

TEST(CommandLine, AnyOtherArgumentIsAUsageError) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  for (const char* arguments : {"-x", "run", "--help --version", "''"}) {
    Output run = RunBinary(drive.root, arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.out, "usage: dxtally [--help | --version]\n") << arguments;
  }
  EXPECT_TRUE(NothingTouched(drive));
}

TEST(CommandLine, NoArgumentRunsOnTheCurrentDirectory) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  Output run = RunBinary(drive.root, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 860");
  Output missing = RunBinary(drive.Path("packclus"), "");
  EXPECT_EQ(missing.status, 76);
  EXPECT_EQ(missing.out, "qrx.....\n\nError 76  at pgm-ctr: 2 \n");
}

}  // namespace
}  // namespace dxtally::testing
