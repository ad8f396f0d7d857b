// The command line as an operator meets it: the built dxtally, which hands a
// subcommand to dxtally-history, and the one form of each kind of message.

#include "cli/subcommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/subcommand_table.h"
#include "history/spot_text.h"
#include "history/temp_dir.h"
#include "temp_drive.h"
#include "test_platform.h"

namespace dxtally::cli {
namespace {

TEST(Subcommands, TheHistoryProgramRunsEveryNameOfTheTableInItsOrder) {
  ASSERT_EQ(Subcommands().size(), kHistorySubcommands.size());
  for (std::size_t i = 0; i < kHistorySubcommands.size(); ++i) {
    EXPECT_EQ(Subcommands()[i].name, kHistorySubcommands[i]);
    EXPECT_EQ(FindSubcommand(kHistorySubcommands[i]), &Subcommands()[i]);
  }
  EXPECT_EQ(FindSubcommand("shwo"), nullptr);
  EXPECT_FALSE(IsHistorySubcommand("-C"));
  EXPECT_FALSE(IsHistorySubcommand(""));
  EXPECT_EQ(UnknownSubcommandLines(""),
            "dxtally: name a subcommand (spots, import, show, export, report, backup)\nTry 'dxtally --help'.\n");
  EXPECT_EQ(
      UnknownSubcommandLines("a\x1b"),
      "dxtally: unknown subcommand 'a\\x1b' (spots, import, show, export, report, backup)\nTry 'dxtally --help'.\n");
}

std::string Usage(const std::string& subcommand, const std::string& problem) {
  return "dxtally " + subcommand + ": " + problem + "\nTry 'dxtally " + subcommand + " --help'.\n";
}

// A wrong command line is two lines and status 2, whichever subcommand;
// each limit and each list of names is told as it is.
TEST(Subcommands, WrongCommandLinesAreToldInOneForm) {
  testing::TempDrive dir(testing::TempDrive::kEmpty);
  dir.Write("x.txt", "");
  const std::string unknownSubcommand =
      "dxtally: unknown subcommand 'shwo' (spots, import, show, export, report, backup)\nTry 'dxtally --help'.\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string output;
  } cases[] = {
      {{"shwo", "bands"}, 2, unknownSubcommand},
      {{"show", "bnads"},
       2,
       Usage("show", "unknown view 'bnads' (bands, hours, days, months, spotters, dx, continents, paths or call)")},
      {{"show", "bands", "--days", "100001"}, 2, Usage("show", "--days: at most 100000")},
      {{"show", "bands", "--hours", "3000000"}, 2, Usage("show", "--hours: at most 2400000")},
      {{"show", "spotters", "--top", "1000001"}, 2, Usage("show", "--top: at most 1000000")},
      {{"report", "-o", "p.html", "--days", "100001"}, 2, Usage("report", "--days: at most 100000")},
      {{"export", "--prometheus", ".", "--hours", "3000000"}, 2, Usage("export", "--hours: at most 2400000")},
      {{"spots", "--plan", "bogus", "x.txt"}, 2, Usage("spots", "unknown plan 'bogus' (2026, legacy or a plan FILE)")},
      {{"show", "bands", "--plan", "bogus"}, 2, Usage("show", "unknown plan 'bogus' (2026 or legacy)")},
      {{"spots", "--date", "2026-02-31", "x.txt"}, 2, Usage("spots", "--date is YYYY-MM-DD, not '2026-02-31'")},
      {{"import", "--date", "2026-02-31", "x.txt"}, 2, Usage("import", "--date is YYYY-MM-DD, not '2026-02-31'")},
      {{"show", "bands", "--since", "2026-02-31"},
       2,
       Usage("show", "--since is a UTC date or time (2026-12-23, 2026-12-23T18:30Z), not '2026-02-31'")},
      {{"show", "bands", "--bogus"}, 2, Usage("show", "unknown option '--bogus'")},
      {{"import", "--bogus"}, 2, Usage("import", "unknown option '--bogus'")},
      {{"show", "bands", "--store", "."}, 1, "dxtally: .: is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const testing::CommandResult run = testing::RunProgram(dir.root, DXTALLY_BINARY, c.arguments);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.status, c.status);
  }
}

// What an import writes, a view reads, whatever the environment says; a
// relative XDG_STATE_HOME counts for neither.
TEST(Subcommands, TheImportAndTheViewsFindTheSameStore) {
  const char* environments[] = {
      "DXTALLY_STORE=$PWD/env.sqlite XDG_STATE_HOME=$PWD/state HOME=$PWD/home",
      "XDG_STATE_HOME=$PWD/state HOME=$PWD/home",
      "XDG_STATE_HOME=state HOME=$PWD/home",
      "HOME=$PWD/home",
  };
  for (const char* environment : environments) {
    SCOPED_TRACE(environment);
    const testing::TempDir dir;
    dir.Write("349.dat", testing::Line(1, "K1A"));
    const std::string run =
        "env -u DXTALLY_STORE -u XDG_STATE_HOME " + std::string(environment) + " '" + DXTALLY_BINARY + "' ";
    const auto import = testing::RunShell(dir.root, run + "import 349.dat");
    ASSERT_TRUE(import.has_value()) << "no POSIX shell";
    ASSERT_EQ(import->status, 0) << import->output;
    const auto shown = testing::RunShell(dir.root, run + "show bands --csv --since 2025-12-15 --until 2025-12-16");
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->status, 0) << shown->output;
    EXPECT_NE(shown->output.find("\r\n20m,1,"), std::string::npos) << shown->output;
  }
}

}  // namespace
}  // namespace dxtally::cli
