// The installed command's arguments, read as getopt_long reads them: none
// runs the tool on the current directory, -C DIR (-CDIR, --drive DIR,
// --drive=DIR) on DIR; --help (-h) and --version (-V) print and touch
// nothing; anything else is a usage error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

struct Output {
  int status;
  std::string out;
};

// Runs the built binary in `directory` with `arguments`; standard error joins
// the output.
Output RunBinary(const std::string& directory, const std::vector<std::string>& arguments) {
  CommandResult result = RunProgram(directory, DXTALLY_BINARY, arguments);
  return {result.status, result.output};
}

bool NothingTouched(const TempDrive& drive) {
  return std::filesystem::is_empty(drive.Path("packclus/files")) && !drive.Exists("packclus/dxtally.ope") &&
         !drive.Exists("packclus/dxtally.ctr");
}

TEST(CommandLine, HelpAndVersionPrintAndTouchNoFile) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  std::ifstream usage(DXTALLY_USAGE_FILE, std::ios::binary);
  ASSERT_TRUE(usage) << "cannot read " DXTALLY_USAGE_FILE;
  const std::string usageText{std::istreambuf_iterator<char>(usage), std::istreambuf_iterator<char>()};
  for (const char* option : {"--help", "-h"}) {
    Output help = RunBinary(drive.root, {option});
    EXPECT_EQ(help.status, 0) << option;
    EXPECT_EQ(help.out, usageText) << option;
  }
  for (const char* option : {"--version", "-V"}) {
    Output version = RunBinary(drive.root, {option});
    EXPECT_EQ(version.status, 0) << option;
    EXPECT_EQ(version.out, "dxtally " DXTALLY_VERSION "\n") << option;
  }
  EXPECT_TRUE(NothingTouched(drive));
}

TEST(CommandLine, AnyOtherArgumentIsAUsageError) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  const std::vector<std::string> wrong[] = {
      {"-x"},
      {"--help", "--version"},
      {""},
      {"-C"},
      {"-C", ".", "."},
      {"--drive"},
      {"-C", ".", "-C", "."},
      {"--", "."},
      {"-h", "-C", "."},
      {"--bogus"},
      {"--summary", "-V"},
      {"--dri=.", "x"},
  };
  for (const auto& arguments : wrong) {
    Output run = RunBinary(drive.root, arguments);
    EXPECT_EQ(run.status, 2) << arguments.size() << " arguments, first '" << arguments[0] << "'";
    EXPECT_EQ(run.out, "usage: dxtally [-C DIR | --drive DIR] | --help | --version\n") << arguments[0];
  }
  // A word first: where the history's subcommands are built, a misspelt one.
  const Output word = RunBinary(drive.root, {"run"});
  EXPECT_EQ(word.status, 2);
#ifdef _WIN32
  EXPECT_EQ(word.out, "usage: dxtally [-C DIR | --drive DIR] | --help | --version\n");
#else
  EXPECT_EQ(word.out,
            "dxtally: unknown subcommand 'run' (spots, import, show, export, report, backup)\nTry 'dxtally --help'.\n");
#endif
  EXPECT_TRUE(NothingTouched(drive));
}

TEST(CommandLine, NoArgumentRunsOnTheCurrentDirectory) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  Output run = RunBinary(drive.root, {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 860");
  Output missing = RunBinary(drive.Path("packclus"), {});
  EXPECT_EQ(missing.status, 76);
  EXPECT_EQ(missing.out, "qrx.....\n\nError 76  at pgm-ctr: 2 \ndxtally: packclus/dx.dat: path not found\n");
}

TEST(CommandLine, DashCNamesTheDriveWithoutChangingDirectory) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  TempDrive elsewhere(TempDrive::kEmpty);
  const std::vector<std::string> forms[] = {
      {"-C", drive.root},
      {"--drive", drive.root},
      {"-C" + drive.root},
      {"--drive=" + drive.root},
      {"--dr=" + drive.root},
      {"-C", drive.root, "--"},
      {"--summary", "-C", drive.root},
  };
  for (const auto& arguments : forms) {
    drive.Write("packclus/dxtally.ctr", "");
    Output run = RunBinary(elsewhere.root, arguments);
    EXPECT_EQ(run.status, 0) << arguments[0];
    const bool summary = arguments[0] == "--summary";
    EXPECT_EQ(run.out,
              summary ? "qrx.....\nok!\nspots: 10, unprocessed: 0, spotters: 10, previous: 0\n" : "qrx.....\nok!\n")
        << arguments[0];
    EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 860") << arguments[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.root));
}

TEST(CommandLine, ADriveThatCannotBeEnteredIsAUsageErrorTouchingNothing) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  const struct {
    std::string dir;
    const char* reason;
  } cases[] = {
      {drive.Path("missing"), "no such directory"},
      {drive.Path("packclus/dx.dat"), "not a directory"},
      {drive.Path("packclus/dx.dat/below"), "not a directory"},
  };
  for (const auto& c : cases) {
    Output run = RunBinary(drive.root, {"-C", c.dir});
    EXPECT_EQ(run.status, 2) << c.dir;
    EXPECT_EQ(run.out, "dxtally: " + c.dir + ": " + c.reason + "\n") << c.dir;
  }
  EXPECT_TRUE(NothingTouched(drive));
}

TEST(CommandLine, ADriveNameSaysWhyOnOneLine) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  std::error_code failed;
  std::filesystem::create_symlink("loop-b", drive.Path("loop-a"), failed);
  std::filesystem::create_symlink("loop-a", drive.Path("loop-b"), failed);
  if (failed) GTEST_SKIP() << "this host cannot make a symbolic link here: " << failed.message();
  const struct {
    std::string dir;
    std::string shown;
    const char* reason;
  } cases[] = {
      {drive.Path("loop-a"), drive.Path("loop-a"), "too many levels of symbolic links"},
      {drive.Path(std::string(300, 'n')), drive.Path(std::string(300, 'n')), "name too long"},
      {drive.Path("two\nlines"), drive.Path("two\\nlines"), "no such directory"},
      {drive.Path("\x1b[2J"), drive.Path("\\x1b[2J"), "no such directory"},
  };
  for (const auto& c : cases) {
    Output run = RunBinary(drive.root, {"-C", c.dir});
    EXPECT_EQ(run.status, 2) << c.shown;
    EXPECT_EQ(run.out, "dxtally: " + c.shown + ": " + c.reason + "\n") << c.shown;
  }
  EXPECT_TRUE(NothingTouched(drive));
}

TEST(CommandLine, HelpThatCannotBeWrittenFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "this host has no /dev/full";
  TempDrive drive;
  for (const char* arguments : {"--help", "--version"}) {
    std::optional<CommandResult> run =
        RunShell(drive.root, "'" DXTALLY_BINARY "' " + std::string(arguments) + " >/dev/full");
    if (!run) GTEST_SKIP() << "no POSIX shell on this host";
    EXPECT_EQ(run->status, 1) << arguments;
    EXPECT_EQ(run->output, "dxtally: cannot write to standard output\n") << arguments;
  }
}

}  // namespace
}  // namespace dxtally::testing
