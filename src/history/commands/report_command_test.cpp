/*
 * Runs whole report command lines through Report and checks the status, the messages and the HTML
 * that reaches the disk. The fixture gives each test its own directory with a small store and a
 * country file; Run supplies the command name, a fixed clock and an environment that knows only
 * DXTALLY_STORE. The expected times and counts follow from the sample spots and that clock. The
 * last test walks through refused command lines and failures, and ends by checking that none of
 * them left a page.
 */
#include "history/commands/report_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history/hand_store.h"
#include "history/temp_dir.h"
#include "host/environment.h"

namespace dxtally::history::commands {
namespace {

struct ReportCommandTest : ::testing::Test {
  void SetUp() override {
    testing::MakeHandStore(dir.Path("store.sqlite"), testing::SampleSpots(), "2026-12-23");
    dir.Write("cty.dat", testing::kSampleCty);
  }
  // Runs the command line with the store in DXTALLY_STORE and the clock at
  // 2026-12-24T12:00Z.
  CommandResult Run(std::vector<std::string> words) const {
    // The name goes in before any pointer is taken: inserting at the front moves the strings, and
    // data() pointers taken earlier could go stale. words is a copy, so argv gets writable text
    // that lives until Report returns.
    words.insert(words.begin(), "report");
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words) argv.push_back(word.data());
    // As in main's argv, a null follows the last word; it is not counted, hence the size() - 1
    // below.
    argv.push_back(nullptr);
    const std::string store = dir.Path("store.sqlite");
    // Every other variable reads as unset, so the tester's own settings don't come in through this
    // lookup.
    CommandEnvironment environment{[store](const char* name) -> std::optional<std::string> {
                                     if (std::string_view(name) == "DXTALLY_STORE") return store;
                                     return std::nullopt;
                                   },
                                   testing::Utc("2026-12-24T12:00"), dir.Path("system.sqlite")};
    return Report(static_cast<int>(argv.size() - 1), argv.data(), environment);
  }
  testing::TempDir dir;
};

TEST_F(ReportCommandTest, WritesThePageWhereverTheOutputIsNamed) {
  const std::string page = dir.Path("page.html");
  const std::string cty = "--cty=" + dir.Path("cty.dat");
  // Separate and joined spellings, with the output before and after other options. In the last
  // line "-o" + page is a single word, which TakeOutput cuts after two characters.
  const std::vector<std::vector<std::string>> lines = {
      {"-o", page, cty},
      {"--output", page, cty, "--days", "2"},
      {"--output=" + page, cty, "--since", "2026-12-22"},
      {cty, "-o" + page, "--who", "people", "--until", "2026-12-24T12"},
  };
  for (const auto& line : lines) {
    // Without this, the page left by the line before would satisfy the exists check below.
    std::filesystem::remove(page);
    const CommandResult result = Run(line);
    EXPECT_EQ(result.status, 0) << line[0] << ": " << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::filesystem::exists(page)) << line[0];
  }
  // The last line's period and spots: the 24 hours before the clock, people's: two
  // on 20m SSB after 13:00, one out of the plan, one on 20m CW, one past midnight.
  const std::string written = dir.Read("page.html");
  // The fourth line gives an end but no start, so the start is 24 hours before it:
  // 2026-12-24T12:00 less a day is 2026-12-23T12:00.
  EXPECT_NE(written.find("Spots from <time datetime='2026-12-23T12:00:00Z'>"), std::string::npos);
  EXPECT_NE(written.find("spots of people<"), std::string::npos);
  EXPECT_NE(written.find("data-key='headline/spots' data-value='5'"), std::string::npos);
}

TEST_F(ReportCommandTest, ARefreshOnlyWhereAskedAndTheNextUpdateItExpects) {
  const std::string page = dir.Path("page.html");
  ASSERT_EQ(Run({"-o", page, "--refresh", "600"}).status, 0);
  std::string written = dir.Read("page.html");
  EXPECT_NE(written.find(R"(<meta http-equiv="refresh" content="600">)"), std::string::npos);
  // Made at the clock's 12:00, due ten minutes later.
  EXPECT_NE(written.find(" · next update expected by <time datetime='2026-12-24T12:10:00Z'>"), std::string::npos)
      << written.substr(0, 2000);
  // The second run replaces the page at the same path, so the missing texts also show that nothing
  // of the first page survives.
  ASSERT_EQ(Run({"-o", page}).status, 0);
  written = dir.Read("page.html");
  EXPECT_EQ(written.find("http-equiv=\"refresh\""), std::string::npos);
  EXPECT_EQ(written.find("next update"), std::string::npos);
}

TEST_F(ReportCommandTest, TheHoursAndDaysOfATimeZone) {
  // Zone names resolve against the system's tzdata, and without it the command would fail for a
  // reason this test is not about.
  if (!host::TimeZoneExists("Europe/Madrid")) GTEST_SKIP() << "no tzdata (apt-get install tzdata)";
  const std::string page = dir.Path("page.html");
  ASSERT_EQ(Run({"-o", page, "--tz", "Europe/Madrid", "--days", "3"}).status, 0);
  const std::string written = dir.Read("page.html");
  EXPECT_NE(written.find("Spots by Europe/Madrid hour and band"), std::string::npos);
  EXPECT_NE(written.find("Spots by Europe/Madrid day and band"), std::string::npos);
}

TEST_F(ReportCommandTest, TheTitleIsTheNodesNameAndTheDefaultPeriodEndsAtAMinute) {
  const std::string page = dir.Path("page.html");
  // The accented title and its heading are split into two literals because a hex escape takes in
  // every hex digit that follows, and the "a" is one. In "--title=EA3RC -- Barcelona" the dashes
  // are inside a single word, so they don't end the options.
  const struct {
    std::vector<std::string> line;
    std::string heading;
  } cases[] = {
      {{"-o", page}, "<h1>Spots of the node</h1>"},
      {{"-o", page, "--title", "EA3RC DX cluster"}, "<h1>EA3RC DX cluster</h1>"},
      {{"--title=EA3RC -- Barcelona", "-o", page}, "<h1>EA3RC -- Barcelona</h1>"},
      // Latin-1 becomes UTF-8.
      {{"-o", page, "--title",
        "Nodo Espa\xf1"
        "a"},
       "<h1>Nodo Espa\xc3\xb1"
       "a</h1>"},
  };
  for (const auto& c : cases) {
    const CommandResult result = Run(c.line);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(dir.Read("page.html").find(c.heading), std::string::npos) << c.heading;
  }
  // The clock at 12:00:30: the last 24 hours end at 12:00.
  std::vector<std::string> words = {"report", "-o", page, "--cty=" + dir.Path("cty.dat")};
  // Built by hand, as Run always sets the clock to a full minute. There is no closing null here,
  // so the count is the plain size().
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (auto& word : words) argv.push_back(word.data());
  const std::string store = dir.Path("store.sqlite");
  const CommandEnvironment environment{[store](const char* name) -> std::optional<std::string> {
                                         if (std::string_view(name) == "DXTALLY_STORE") return store;
                                         return std::nullopt;
                                       },
                                       testing::Utc("2026-12-24T12:00") + 30, dir.Path("system.sqlite")};
  ASSERT_EQ(Report(static_cast<int>(argv.size()), argv.data(), environment).status, 0);
  // WritePage floors 12:00:30 to 12:00:00 before the period is worked out; without that the end
  // would not fall on the minute.
  EXPECT_NE(dir.Read("page.html").find("<time datetime='2026-12-24T12:00:00Z'>2026-12-24 12:00</time> UTC (the end"),
            std::string::npos);
}

TEST_F(ReportCommandTest, AWrongCommandLineIsStatusTwoAndAFailureOne) {
  const std::string page = dir.Path("page.html");
  auto usage = [](const std::string& problem) {
    return "dxtally report: " + problem + "\nTry 'dxtally report --help'.\n";
  };
  // An empty err means the exact text is not compared, as for the store that doesn't exist;
  // status, prefix and number of lines still are. Limits are tried one past their end: 201 bytes
  // of title against 200, 86401 seconds against 86400.
  const struct {
    std::vector<std::string> line;
    int status;
    std::string err;
  } cases[] = {
      {{}, 2, usage("say where: -o FILE.html")},
      {{"-o"}, 2, usage("option '-o' needs an argument")},
      {{"-o", page, "-o", page}, 2, usage("-o given twice")},
      {{"-o", page, "--json"}, 2, usage("--json and --csv are for dxtally show")},
      {{"-o", page, "--band", "20m"}, 2, usage("--band is for dxtally show spotters")},
      {{"-o", page, "bands"}, 2, usage("unexpected argument 'bands'")},
      {{"-o", page, "--title"}, 2, usage("option '--title' needs an argument")},
      {{"-o", page, "--title="}, 2, usage("--title needs a text")},
      {{"-o", page, "--title", "A", "--title=B"}, 2, usage("--title given twice")},
      {{"-o", page, "--title", std::string(201, 'x')}, 2, usage("--title: at most 200 bytes")},
      {{"-o", page, "--fast"}, 2, usage("unknown option '--fast'")},
      {{"-o", page, "--top", "1000001"}, 2, usage("--top: at most 1000000")},
      {{"-o", page, "--refresh", "0"}, 2, usage("--refresh is a whole number from 1 on, not '0'")},
      {{"-o", page, "--refresh", "86401"}, 2, usage("--refresh: at most 86400")},
      {{"-o", page, "--months", "2"}, 2, usage("--months is for dxtally show")},
      {{"-o", page, "--spotter", "DL1AA"}, 2, usage("--spotter is for dxtally show")},
      {{"-o", page, "--tz", "Nowhere/Land"},
       2,
       usage("unknown time zone 'Nowhere/Land' (a name of the system's tzdata, such as Europe/Madrid, or local)")},
      {{"-o", page, "--since", "2026-12-24", "--until", "2026-12-23"}, 2, usage("the period ends before it starts")},
      {{"-o", page, "--store", dir.Path("none.sqlite")}, 1, ""},
      {{"-o", dir.Path("gone/page.html")},
       1,
       "dxtally: " + dir.Path("gone/page.html") + ": No such file or directory\n"},
      {{"-o", page, "--cty", dir.Path("none.dat")},
       1,
       "dxtally: " + dir.Path("none.dat") + ": No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const CommandResult result = Run(c.line);
    // The last word labels the case in a failed check; the empty line has no back() to take.
    const std::string line = c.line.empty() ? "(nothing)" : c.line.back();
    EXPECT_EQ(result.status, c.status) << line << ": " << result.err;
    if (!c.err.empty()) {
      EXPECT_EQ(result.err, c.err) << line;
    }
    // A failure is one line; a wrong command line two, the second where to read more.
    const std::string first = c.status == 2 ? "dxtally report: " : "dxtally: ";
    EXPECT_EQ(result.err.rfind(first, 0), 0u) << line;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.status) << line;
  }
  // The cases share one directory and many name this same path, so a page written by any of those
  // would show up here.
  EXPECT_FALSE(std::filesystem::exists(page));
}

}  // namespace
}  // namespace dxtally::history::commands
