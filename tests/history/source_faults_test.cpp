// Failures of the history's own reads of its sources, injected into the real
// native calls on real files and a real store: a short read, an input/output
// error at the Nth read of a plain or a compressed file, and a file that the
// importing user may not read. After each, what was committed stays, the
// failing file is named, the other files are imported, and a later import
// without the fault ends with every spot once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_injector.h"
#include "history/archive_files.h"
#include "history/commands/command_error.h"
#include "history/commands/import_source.h"
#include "history/spot_text.h"
#include "history/store_fixture.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

using history::commands::ImportSource;
using history::commands::SourceInput;

constexpr std::int64_t kNow = kDay0 + std::int64_t{30} * 86400;
constexpr int kDaySpots[] = {3000, 60000, 3000};
constexpr int kAllSpots = 66000;

// Day files 1 to 3; the second one (2 MiB, so read in more than one piece)
// plain or compressed.
std::vector<std::string> WriteDays(const TempDir& dir, bool compressDay2) {
  std::vector<std::string> paths;
  int first = 0;
  for (int day = 1; day <= 3; ++day) {
    const std::string text = SpotFile(kDaySpots[day - 1], first);
    first += kDaySpots[day - 1];
    std::string name = std::to_string(day) + ".dat";
    if (day == 2 && compressDay2) {
      name += ".gz";
      WriteGzip(dir.Path(name), text, 0);
    } else {
      dir.Write(name, text);
    }
    paths.push_back(dir.Path(name));
  }
  return paths;
}

// Imports the files as `import` does, each failure named and the next file
// read all the same; returns the failures as "PATH: reason".
std::vector<std::string> ImportDays(StoreFixture& f, const std::vector<std::string>& paths,
                                    const host::Native* native) {
  history::store::Import import = history::store::BeginImport(f.db, 1, kNow);
  std::vector<std::string> failures;
  for (const std::string& path : paths) {
    try {
      ImportSource(f.db, import, SourceInput{path, std::nullopt, kNow, history::kNoTime, 1000, 0, native},
                   ClassifyByBuiltInPlans());
    } catch (const base::Failure& error) {
      failures.push_back(error.path + ": " + error.reason);
    }
  }
  return failures;
}

std::int64_t SpotsOf(const StoreFixture& f, const std::string& path) {
  return Count(f.db,
               "SELECT count(*) FROM spot JOIN source ON spot.source = source.id WHERE source.path = '" + path + "'");
}

TEST(SourceFaults, AFailedReadNamesItsFileKeepsWhatWasCommittedAndLosesNothing) {
  const struct {
    const char* what;
    bool compressed;
    std::function<void(FaultInjector&)> plan;
    // Why the second day fails; nullptr: it does not.
    const char* reason;
    bool partlyCommitted;
  } cases[] = {
      {"a short read at every read", false, [](FaultInjector& i) { i.ShortReads("2.dat", 1, 1000); }, nullptr, false},
      {"EIO at the first read (the first bytes)", false,
       [](FaultInjector& i) { i.Fail(testing::Call::kRead, "2.dat", 1, base::kDeviceIoError); }, "input/output error",
       false},
      {"EIO at the third read, after a piece was committed", false,
       [](FaultInjector& i) { i.Fail(testing::Call::kRead, "2.dat", 3, base::kDeviceIoError); }, "input/output error",
       true},
      {"the opening refused", false,
       [](FaultInjector& i) { i.Fail(testing::Call::kOpen, "2.dat", 1, base::kAccessDenied); }, "permission denied",
       false},
      {"gzip: a short read at every read", true, [](FaultInjector& i) { i.ShortReads("2.dat.gz", 1, 777); }, nullptr,
       false},
      {"gzip: EIO in the middle of the decompression", true,
       [](FaultInjector& i) { i.Fail(testing::Call::kRead, "2.dat.gz", 4, base::kDeviceIoError); },
       "input/output error", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StoreFixture f;
    const std::vector<std::string> paths = WriteDays(f.dir, c.compressed);
    std::vector<std::string> failures;
    {
      FaultInjector injector;
      c.plan(injector);
      failures = ImportDays(f, paths, injector.NativeCalls());
      EXPECT_GT(injector.Count(testing::Call::kOpen, c.compressed ? "2.dat.gz" : "2.dat"), 0);
    }
    EXPECT_EQ(SpotsOf(f, paths[0]), kDaySpots[0]);
    EXPECT_EQ(SpotsOf(f, paths[2]), kDaySpots[2]);
    if (c.reason != nullptr) {
      ASSERT_EQ(failures.size(), 1u);
      EXPECT_EQ(failures[0], paths[1] + ": " + c.reason);
      const std::int64_t committed = SpotsOf(f, paths[1]);
      if (c.partlyCommitted) {
        EXPECT_GT(committed, 0);
        EXPECT_LT(committed, kDaySpots[1]);
        EXPECT_EQ(committed % 1000, 0) << "whole transactions only";
      } else {
        EXPECT_EQ(committed, 0);
      }
    } else {
      EXPECT_TRUE(failures.empty()) << failures[0];
      EXPECT_EQ(SpotsOf(f, paths[1]), kDaySpots[1]);
    }
    // Without the fault: every spot once, in the spots and in the counts.
    EXPECT_TRUE(ImportDays(f, paths, &host::HostNative()).empty());
    EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), kAllSpots);
    EXPECT_EQ(Count(f.db, "SELECT sum(spots) FROM hour_counts"), kAllSpots);
    EXPECT_EQ(SpotsOf(f, paths[1]), kDaySpots[1]);
  }
}

// Standard input read through the host: short reads change nothing, and a
// failed read is named "-" with what was committed before it kept. Each case
// runs in a child process whose standard input is the spots' file.
TEST(SourceFaults, StandardInputTakesShortReadsAndNamesAFailedOne) {
  const struct {
    const char* what;
    std::function<void(FaultInjector&)> plan;
    const char* failure;
    // -1: some but not all (a commit comes every 10,000 spots or every
    // second, whichever is first).
    std::int64_t committed;
  } cases[] = {
      {"short reads", [](FaultInjector& i) { i.ShortReads("-", 1, 4096); }, "", 20000},
      {"EIO at the 100th read",
       [](FaultInjector& i) {
         i.ShortReads("-", 1, 4096);
         i.Fail(testing::Call::kRead, "-", 100, base::kDeviceIoError);
       },
       "-: input/output error", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("input.dat", SpotFile(20000));
    const std::optional<ChildOutcome> outcome = RunInChildProcess(
        [&] {
          const int input = open(dir.Path("input.dat").c_str(), O_RDONLY);
          return input >= 0 && dup2(input, 0) == 0;
        },
        [&](std::string& report) {
          const history::store::Database db =
              history::store::OpenStore(dir.Path("history.sqlite"), history::store::Access::kWrite);
          history::store::Import import = history::store::BeginImport(db, 1, kNow);
          FaultInjector injector;
          c.plan(injector);
          try {
            ImportSource(db, import,
                         SourceInput{"-", std::nullopt, kNow, history::kNoTime, 1000, 0, injector.NativeCalls()},
                         ClassifyByBuiltInPlans());
          } catch (const base::Failure& error) {
            report = error.path + ": " + error.reason;
          }
          return 0;
        });
    if (!outcome) GTEST_SKIP() << "no child processes here";
    EXPECT_EQ(outcome->report, c.failure);
    const history::store::Database db =
        history::store::OpenStore(dir.Path("history.sqlite"), history::store::Access::kRead);
    const std::int64_t committed = Count(db, "SELECT count(*) FROM spot");
    if (c.committed < 0) {
      EXPECT_GT(committed, 0);
      EXPECT_LT(committed, 20000);
    } else {
      EXPECT_EQ(committed, c.committed);
    }
    EXPECT_EQ(Count(db, "SELECT sum(spots) FROM hour_counts"), committed);
  }
}

// A day file of a spots tree that the importing user may not read: named,
// and every other day imported; the import fails.
TEST(SourceFaults, AnUnreadableDayFileIsNamedAndTheOtherDaysAreImported) {
  TempDir dir;
  for (const int day : {357, 358, 359}) {
    dir.Write("spots/2025/" + std::to_string(day) + ".dat", SpotFile(10, day * 10));
  }
  // A year the user may not list, and a single file in a directory the user
  // may not search.
  dir.Write("spots/2026/001.dat", SpotFile(10, 7000));
  dir.Write("closed/extra.dat", SpotFile(10, 5000));
  const std::string locked = dir.Path("spots/2025/358.dat");
  const std::string closed = dir.Path("closed");
  const std::string year = dir.Path("spots/2026");
  std::string asUser;
  if (RunningAsSuperuser()) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to run the import as nobody";
    ASSERT_TRUE(GiveTreeToUnprivilegedUser(dir.root));
    ASSERT_EQ(chown(locked.c_str(), 0, 0), 0);
    ASSERT_EQ(chown(closed.c_str(), 0, 0), 0);
    ASSERT_EQ(chown(year.c_str(), 0, 0), 0);
    asUser = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // A build beneath a directory closed to others (root's home) cannot be
    // run as nobody at all.
    const std::optional<CommandResult> reach = RunShell(dir.root, asUser + "test -x '" DXTALLY_BINARY "'");
    if (!reach || reach->status != 0) GTEST_SKIP() << "nobody may not run " DXTALLY_BINARY " where it was built";
    ASSERT_EQ(chmod(locked.c_str(), 0600), 0);
  } else {
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  }
  // Root's own directory to nobody; to its owner, one without rights.
  ASSERT_EQ(chmod(closed.c_str(), RunningAsSuperuser() ? 0700 : 0), 0);
  ASSERT_EQ(chmod(year.c_str(), RunningAsSuperuser() ? 0700 : 0), 0);
  const std::optional<CommandResult> run =
      RunShell(dir.root, asUser + "'" DXTALLY_BINARY "' import --store '" + dir.Path("history.sqlite") +
                             "' closed/extra.dat spots");
  chmod(closed.c_str(), 0700);
  chmod(year.c_str(), 0700);
  if (!run) GTEST_SKIP() << "no POSIX shell";
  EXPECT_EQ(run->status, 1) << run->output;
  // Named as the command line reached it.
  EXPECT_NE(run->output.find("dxtally: spots/2025/358.dat: permission denied\n"), std::string::npos) << run->output;
  EXPECT_NE(run->output.find("dxtally: closed/extra.dat: permission denied\n"), std::string::npos) << run->output;
  EXPECT_NE(run->output.find("dxtally: spots/2026: permission denied\n"), std::string::npos) << run->output;
  EXPECT_NE(run->output.find("2 files read, 20 spots added"), std::string::npos) << run->output;
  const history::store::Database db =
      history::store::OpenStore(dir.Path("history.sqlite"), history::store::Access::kRead);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM spot"), 20);
  EXPECT_EQ(Count(db, "SELECT count(*) FROM source WHERE path LIKE '%358.dat'"), 0);
}

}  // namespace
}  // namespace dxtally::testing
