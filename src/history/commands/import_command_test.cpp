// `dxtally import` as an operator runs it: the built binary on real files
// and a real store in temporary directories.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "history/day_count_rows.h"
#include "history/spot_text.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

// Runs the built binary's import on small files in a temporary directory, then checks its exit
// status, its console text and the rows left in the store. Import() puts the subcommand before the
// arguments, and the output it returns holds both the summary from standard output and the
// messages from standard error. No --cty is passed, so a line about the default country file may
// stand among them; that is why summaries are searched for with Holds() and not compared whole.
// Tests share nothing: each makes its own TempDir, and the tables of cases make one per case.
CommandResult Import(const TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "import");
  return RunProgram(dir.root, DXTALLY_BINARY, arguments);
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Opens its own read connection, so it counts committed spots, even while an import is still
// writing to the same store.
std::int64_t Spots(const std::string& store) {
  const history::store::Database db = history::store::OpenStore(store, history::store::Access::kRead);
  return history::store::QueryInteger(db, "SELECT count(*) FROM spot");
}

// The second run must skip the files, not read them again and find repeats: ImportSource returns
// for an unchanged file before any commit, so the totals stay at zero. A full second read would
// report 3 duplicates.
TEST(ImportCommand, ASecondImportAddsNothingAndTheSummarySaysWhatEachDid) {
  TempDir dir;
  // The middle line ends after the call and is the one reject; its message names the file and
  // line, here 349.dat:2.
  dir.Write("node/spots/2025/349.dat", Line(1, "K1A") + "14025.0^K2A\n" + Line(2, "K3A"));
  dir.Write("node/spots/2025/350.dat", Line(1500, "K4A"));
  // A file of another extension beside the spots must not be picked up: it would make 3 files
  // read.
  dir.Write("node/spots/2025/349.dys", "not spots\n");
  const std::string store = dir.Path("h.sqlite");
  const CommandResult first = Import(dir, {"--store", store, dir.Path("node/spots")});
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_TRUE(Holds(first.output, "2 files read, 3 spots added, 0 duplicates, 1 lines rejected, 0 skipped\n"))
      << first.output;
  EXPECT_TRUE(Holds(first.output, dir.Path("node/spots/2025/349.dat") + ":2: ")) << first.output;
  const CommandResult again = Import(dir, {"--store", store, dir.Path("node/spots")});
  EXPECT_EQ(again.status, 0);
  EXPECT_TRUE(Holds(again.output, "2 files read (2 unchanged), 0 spots added, 0 duplicates")) << again.output;
  EXPECT_EQ(Spots(store), 3);
}

// Retention goes with the import, source by source: a spot that it deleted
// early and a later source repeats is a duplicate, as it was while kept, so
// the counts are those of one retention at the end; and a new store gives
// back the pages it freed.
TEST(ImportCommand, RetentionOnTheWayCountsARepeatOfAPrunedSpotOnce) {
  // In either order: the newest day first, or the oldest day, the newest,
  // then the repeat; the window is the newest day and the one before.
  struct Case {
    const char* name;
    std::vector<std::string> sources;
  };
  // The directory in the first case yields 349.dat and 353.dat, so both cases read the same three
  // files and must end with the same numbers.
  const std::vector<Case> cases = {
      {"oldest first", {"node/spots", "other/349.dat"}},
      {"newest first", {"node/spots/2025/353.dat", "node/spots/2025/349.dat", "other/349.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("node/spots/2025/349.dat", Line(10, "K1A") + Line(20, "K2A"));
    // 4 * 1440 + 5 is minute 5 of the fourth day after 349, which is day 353. With --keep 2 that
    // leaves days 352 and 353, so all spots of day 349 fall out.
    dir.Write("node/spots/2025/353.dat", Line(4 * 1440 + 5, "K5A"));
    // K1A at minute 10 repeats a spot that is already deleted when this file is read, and K3A is
    // new but already too old. That gives 4 added (K1A, K2A, K5A, K3A), 1 duplicate and 3 removed,
    // with K5A left.
    dir.Write("other/349.dat", Line(10, "K1A") + Line(30, "K3A"));
    const std::string store = dir.Path("h.sqlite");
    std::vector<std::string> arguments = {"--keep", "2", "--store", store};
    for (const std::string& source : c.sources) arguments.push_back(dir.Path(source));
    const CommandResult result = Import(dir, arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(Holds(result.output, "3 spots older than the 2 days kept were removed")) << result.output;
    EXPECT_TRUE(Holds(result.output, "3 files read, 4 spots added, 1 duplicates")) << result.output;
    const history::store::Database db = history::store::OpenStore(store, history::store::Access::kRead);
    // The hour counts outlive the spots: 4 are counted though one row remains in the spot table.
    EXPECT_EQ(history::store::QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), 4);
    testing::ShowDayCountRows(db);
    EXPECT_EQ(history::store::QueryInteger(db, "SELECT sum(spots) FROM day_dx_counts WHERE dx = 'K1A'"), 1);
    EXPECT_EQ(history::store::QueryInteger(db, "SELECT count(*) FROM spot"), 1);
    // Mode 2 is SQLite's incremental vacuum, where freed pages stay on the free list until they
    // are asked back. The empty list below therefore shows that the import did ask.
    EXPECT_EQ(history::store::QueryInteger(db, "PRAGMA auto_vacuum"), 2);
    EXPECT_EQ(history::store::QueryInteger(db, "PRAGMA freelist_count"), 0);
  }
}

TEST(ImportCommand, FindsTheStoreByOptionThenEnvironment) {
  struct Case {
    const char* name;
    std::string environment;
    const char* store;
  };
  // Each case leaves out the setting that won before it, so the next one down must decide. A
  // relative XDG_STATE_HOME is passed over in favour of HOME.
  const Case cases[] = {
      {"DXTALLY_STORE", "DXTALLY_STORE=env.sqlite XDG_STATE_HOME=$PWD/state HOME=$PWD/home", "env.sqlite"},
      {"XDG_STATE_HOME", "XDG_STATE_HOME=$PWD/state HOME=$PWD/home", "state/dxtally/history.sqlite"},
      {"a relative XDG_STATE_HOME", "XDG_STATE_HOME=state HOME=$PWD/home", "home/.local/state/dxtally/history.sqlite"},
      {"HOME", "HOME=$PWD/home", "home/.local/state/dxtally/history.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("349.dat", Line(1, "K1A"));
    // The -u options drop values inherited from whoever runs the tests, which would otherwise win
    // over the case's own. $PWD is expanded by the shell.
    const auto result = RunShell(dir.root, "env -u DXTALLY_STORE -u XDG_STATE_HOME " + c.environment + " '" +
                                               DXTALLY_BINARY + "' import 349.dat");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->status, 0) << result->output;
    EXPECT_EQ(Spots(dir.Path(c.store)), 1);
  }
}

TEST(ImportCommand, AStoreThatIsRefusedOrASourceThatCannotBeReadIsStatus1InOneLine) {
  TempDir dir;
  dir.Write("349.dat", Line(1, "K1A"));
  dir.Write("notes.sqlite", std::string(2000, 'n'));
  const CommandResult refused = Import(dir, {"--store", dir.Path("notes.sqlite"), dir.Path("349.dat")});
  EXPECT_EQ(refused.status, 1);
  // The whole output can be compared here, because opening the store fails before the country file
  // is looked at and before any summary.
  EXPECT_EQ(refused.output, "dxtally: " + dir.Path("notes.sqlite") + ": not a dxtally store; it was left as it is\n");
  EXPECT_EQ(dir.Read("notes.sqlite"), std::string(2000, 'n'));

  // The sources before the one that cannot be read stay imported.
  const std::string store = dir.Path("h.sqlite");
  // A source's failure carries the source's path and not the store's, so the import goes on to its
  // summary and then returns 1.
  const CommandResult missing = Import(dir, {"--store", store, dir.Path("349.dat"), dir.Path("absent.dat")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(Holds(missing.output, "1 file read, 1 spots added")) << missing.output;
  EXPECT_TRUE(Holds(missing.output, "dxtally: " + dir.Path("absent.dat") + ": No such file or directory\n"))
      << missing.output;
  EXPECT_EQ(Spots(store), 1);
  const history::store::Database db = history::store::OpenStore(store, history::store::Access::kRead);
  // FinishImport is skipped once a source has failed, so the import's row keeps a null finish time
  // although its spot is stored.
  EXPECT_EQ(history::store::QueryInteger(db, "SELECT count(*) FROM import WHERE finished IS NOT NULL"), 0);
}

TEST(ImportCommand, AWrongCommandLineIsStatus2AndTouchesNoStore) {
  // In order: no source, a number of days below 1, one that is no number, an unknown format, a
  // thirteenth month, an unknown option, and an option without its value. RunImportCommand returns
  // the parser's status before Import() could open a store.
  const std::vector<std::vector<std::string>> lines = {{},
                                                       {"--keep", "0", "x.dat"},
                                                       {"--keep", "many", "x.dat"},
                                                       {"--format", "csv", "x.dat"},
                                                       {"--date", "2025-13-01", "x.dat"},
                                                       {"--bogus", "x.dat"},
                                                       {"--store"}};
  for (const auto& line : lines) {
    TempDir dir;
    const CommandResult result = Import(dir, line);
    EXPECT_EQ(result.status, 2) << result.output;
    EXPECT_TRUE(Holds(result.output, "Try 'dxtally import --help'.")) << result.output;
  }
}

TEST(ImportCommand, HelpPrintsItsOwnText) {
  TempDir dir;
  std::ifstream in(std::string(DXTALLY_SOURCE_DIR) + "/doc/import.txt", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const CommandResult result = Import(dir, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, text);
}

TEST(ImportCommand, StandardInputAndANodesDriveAreImportedToo) {
  TempDir dir;
  dir.Write("telnet.txt", "DX de DL1XYZ:    14025.0  K1ABC        cq cq                 1200Z\n");
  const std::string store = dir.Path("h.sqlite");
  // The telnet line gives an hour but no day, so --date supplies it; the lone dash names standard
  // input.
  const auto piped = RunShell(dir.root, "'" + std::string(DXTALLY_BINARY) + "' import --store '" + store +
                                            "' --date 2025-12-15 - < telnet.txt");
  ASSERT_TRUE(piped.has_value());
  EXPECT_EQ(piped->status, 0) << piped->output;
  EXPECT_EQ(Spots(store), 1);

  // Builds one 86-byte record: frequency and call padded with blanks to byte 72, the spotter from
  // there, and zero bytes to the end.
  std::string record = "14025.0 K1ABC";
  record.resize(72, ' ');
  record += "DL1XYZ";
  record.resize(86, '\0');
  dir.Write("drive/packclus/dx.dat", record + record);
  const CommandResult noted = Import(dir, {"--store", store, "-C", dir.Path("drive")});
  EXPECT_EQ(noted.status, 0);
  // A node database seen for the first time is noted at its end, so its two records add nothing;
  // the one appended afterwards is the first to be imported.
  EXPECT_TRUE(Holds(noted.output, "noted at its end")) << noted.output;
  EXPECT_EQ(Spots(store), 1);
  dir.Append("drive/packclus/dx.dat", record);
  const CommandResult grown = Import(dir, {"--store", store, "-C", dir.Path("drive")});
  EXPECT_TRUE(Holds(grown.output, "1 file read, 1 spots added")) << grown.output;
  // The record is dated now, so the telnet spot of 2025 is past the 31 days
  // kept before it; its count stays.
  EXPECT_TRUE(Holds(grown.output, "1 spots older than the 31 days kept were removed")) << grown.output;
  const history::store::Database db = history::store::OpenStore(store, history::store::Access::kRead);
  // Both the removed telnet spot and the new record are counted, while the query below finds just
  // the record still stored.
  EXPECT_EQ(history::store::QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), 2);
  EXPECT_EQ(history::store::QueryInteger(db, "SELECT count(*) FROM spot WHERE format = 3"), 1);
}

TEST(ImportCommand, StandardInputIsCommittedWhileTheSessionGoesOn) {
  TempDir dir;
  const std::string store = dir.Path("h.sqlite");
  dir.Write("first.txt", "DX de DL1XYZ:    14025.0  K1ABC        cq cq                 1200Z\n");
  // A session that sends one spot, then stays silent for seconds before
  // its next one.
  const std::string pipeline = "{ cat first.txt; sleep 4; echo 'DX de DL1XYZ:     7025.0  K2ABC   hi   1201Z'; } | '" +
                               std::string(DXTALLY_BINARY) + "' import --store '" + store +
                               "' --date 2025-12-15 - > out.txt 2>&1";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child leaves with _exit so that it never runs the test program's own cleanup; status 3
    // then fails the check on the exit status below.
    if (chdir(dir.root.c_str()) != 0) _exit(3);
    execl("/bin/sh", "sh", "-c", pipeline.c_str(), static_cast<char*>(nullptr));
    _exit(3);
  }
  // 2.5 seconds lies after the one-second commit interval and before the second spot at 4 seconds,
  // so the first spot has to be committed by the pause itself and not by the next line or the end
  // of input.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // -1 tells a store not yet created from one that holds no spots.
  const std::int64_t during = std::filesystem::exists(store) ? Spots(store) : -1;
  int status = 0;
  // Waits for the pipeline to end before the final count, and before TempDir goes out of scope
  // under a running import.
  waitpid(child, &status, 0);
  EXPECT_EQ(during, 1) << "the first spot was not committed within a second";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Spots(store), 2);
}

}  // namespace
}  // namespace dxtally::testing
