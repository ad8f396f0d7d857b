// The store under kills, concurrent imports and readers, and a full disk:
// real child processes on real files.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <utility>

#include "history/commands/command_error.h"
#include "history/day_count_rows.h"
#include "history/spot_text.h"
#include "history/store/open_store.h"
#include "history/store_fixture.h"
#include "test_platform.h"

namespace dxtally::history {
namespace {

using testing::kDay0;
using testing::SpotFile;
using testing::TempDir;

// Imports `files` into the store at `path` to their end, as one import, in
// transactions of `batch` spots; with `keepDays`, retention goes along as
// the import command's does.
void ImportAll(const std::string& path, const std::vector<std::string>& files,
               std::size_t batch = commands::kFileBatchSpots, std::int64_t keepDays = 0) {
  const store::Database db = store::OpenStore(path, store::Access::kWrite);
  store::Import import = store::BeginImport(db, 1, kDay0);
  import.keepDays = keepDays;
  for (const std::string& file : files) {
    commands::ImportSource(db, import, {file, std::nullopt, kDay0 + std::int64_t{30} * 86400, kNoTime, batch},
                           testing::ClassifyByBuiltInPlans());
    if (keepDays > 0) store::ApplyRetention(db, keepDays, &import);
  }
  if (keepDays > 0) store::ApplyRetention(db, keepDays);
  store::FinishImport(db, import, kDay0 + 1);
}

// Runs ImportAll in a child process; returns its process id.
pid_t ImportInChild(const std::string& path, const std::vector<std::string>& files, std::size_t batch,
                    std::int64_t keepDays = 0) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      ImportAll(path, files, batch, keepDays);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "import in a child: %s\n", error.what());
      _exit(1);
    } catch (const base::Failure& error) {
      std::fprintf(stderr, "import in a child: %s: %s\n", error.path.c_str(), error.reason.c_str());
      _exit(1);
    }
    _exit(0);
  }
  if (child < 0) ADD_FAILURE() << "fork failed";
  return child;
}

int Wait(pid_t child) {
  int status = -1;
  if (child <= 0) return status;
  waitpid(child, &status, 0);
  return status;
}

// What a view can see of a store: every count row, the kept spots, and the
// lines and spots its imports say they read and added.
std::string Contents(const std::string& path) {
  const store::Database db = store::OpenStore(path, store::Access::kRead);
  testing::ShowDayCountRows(db);
  std::string text;
  for (const char* sql :
       {"SELECT hour, band, mode, skimmer, spots FROM hour_counts ORDER BY 1, 2, 3, 4",
        "SELECT day, spotter, band, spots FROM day_spotter_counts ORDER BY 1, 2, 3",
        "SELECT day, dx, band, spots FROM day_dx_counts ORDER BY 1, 2, 3",
        "SELECT time, dx, spotter, position FROM spot ORDER BY 1, 2, 3",
        "SELECT sum(lines_read), sum(spots_added), sum(duplicates) FROM import", "SELECT position, line FROM source"}) {
    const store::Statement query = store::Prepare(db, sql);
    const int columns = sqlite3_column_count(query.get());
    while (store::Step(db, query.get())) {
      for (int c = 0; c < columns; ++c) text += store::ColumnText(query.get(), c) + "|";
      text += "\n";
    }
  }
  return text;
}

// The first line where two long texts differ, with its number; "" if none.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  int line = 1;
  while (at < a.size() && at < b.size()) {
    const std::size_t endA = a.find('\n', at);
    const std::size_t endB = b.find('\n', at);
    if (a.compare(at, endA - at, b, at, endB - at) != 0) {
      return "line " + std::to_string(line) + ": " + a.substr(at, endA - at) + " against " + b.substr(at, endB - at);
    }
    at = endA + 1;
    ++line;
  }
  return a.size() == b.size() ? "" : "one ends at line " + std::to_string(line);
}

TEST(StoreSafety, AnImportKilledAtManyInstantsThenRunToTheEndCountsAsOneCleanImport) {
  const TempDir dir;
  dir.Write("a.dat", SpotFile(30000));
  dir.Write("b.dat", SpotFile(12000, 25000));  // overlaps a.dat by 5,000 spots
  const std::vector<std::string> files = {dir.Path("a.dat"), dir.Path("b.dat")};
  // Small transactions, so that kills fall between many of them.
  constexpr std::size_t kBatch = 2000;
  ImportAll(dir.Path("clean.sqlite"), files);

  const std::string killed = dir.Path("killed.sqlite");
  int interrupted = 0;
  for (int instant = 0; instant < 40; ++instant) {
    const pid_t child = ImportInChild(killed, files, kBatch);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(500 + instant * 1500));
    kill(child, SIGKILL);
    const int status = Wait(child);
    if (WIFSIGNALED(status)) ++interrupted;
  }
  EXPECT_GT(interrupted, 10) << "too few imports were stopped midway to show anything";
  ASSERT_EQ(Wait(ImportInChild(killed, files, kBatch)), 0);
  const std::string clean = Contents(dir.Path("clean.sqlite"));
  const std::string afterKills = Contents(killed);
  // The import rows count each line once, however many imports read them.
  EXPECT_EQ(FirstDifference(afterKills, clean), "");
  const store::Database db = store::OpenStore(killed, store::Access::kRead);
  EXPECT_EQ(store::QueryInteger(db, "SELECT count(*) FROM spot"), 37000);
  EXPECT_EQ(store::QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), 37000);
}

// The same with retention going along: the days it deletes within a
// transaction come back with the transaction when a kill ends it. The two
// files' shared spots lie within the day kept, as the import's first
// source leaves it.
TEST(StoreSafety, AnImportKilledWhileRetentionGoesAlongCountsAsOneCleanImport) {
  const TempDir dir;
  dir.Write("a.dat", SpotFile(30000));         // five days and a fifth, four spots a minute
  dir.Write("b.dat", SpotFile(12000, 25000));  // from within a.dat's last day on
  const std::vector<std::string> files = {dir.Path("a.dat"), dir.Path("b.dat")};
  constexpr std::size_t kBatch = 2000;
  constexpr std::int64_t kKeep = 1;
  ImportAll(dir.Path("clean.sqlite"), files, kBatch, kKeep);

  const std::string killed = dir.Path("killed.sqlite");
  int interrupted = 0;
  for (int instant = 0; instant < 40; ++instant) {
    const pid_t child = ImportInChild(killed, files, kBatch, kKeep);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(500 + instant * 1500));
    kill(child, SIGKILL);
    const int status = Wait(child);
    if (WIFSIGNALED(status)) ++interrupted;
  }
  EXPECT_GT(interrupted, 10) << "too few imports were stopped midway to show anything";
  ASSERT_EQ(Wait(ImportInChild(killed, files, kBatch, kKeep)), 0);
  EXPECT_EQ(FirstDifference(Contents(killed), Contents(dir.Path("clean.sqlite"))), "");
  const store::Database db = store::OpenStore(killed, store::Access::kRead);
  EXPECT_EQ(store::QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), 37000);
  // Days 5 and 6 are kept, and none before them.
  EXPECT_EQ(store::QueryInteger(db, "SELECT min(time) FROM spot"), kDay0 + std::int64_t{5} * 86400);
}

TEST(StoreSafety, TwoImportsAtOnceTakeTurnsAndCountEachSpotOnce) {
  const TempDir dir;
  dir.Write("a.dat", SpotFile(40000));
  dir.Write("b.dat", SpotFile(40000, 20000));
  const std::string path = dir.Path("history.sqlite");
  const pid_t first = ImportInChild(path, {dir.Path("a.dat"), dir.Path("b.dat")}, 5000);
  const pid_t second = ImportInChild(path, {dir.Path("b.dat"), dir.Path("a.dat")}, 5000);
  EXPECT_EQ(Wait(first), 0);
  EXPECT_EQ(Wait(second), 0);
  const store::Database db = store::OpenStore(path, store::Access::kRead);
  EXPECT_EQ(store::QueryInteger(db, "SELECT count(*) FROM spot"), 60000);
  testing::ShowDayCountRows(db);
  EXPECT_EQ(store::QueryInteger(db, "SELECT sum(spots) FROM day_dx_counts"), 60000);
  EXPECT_EQ(store::QueryInteger(db, "SELECT count(*) FROM import WHERE finished IS NOT NULL"), 2);
}

TEST(StoreSafety, QueriesWhileAnImportRunsSeeOnlyWholeTransactions) {
  const TempDir dir;
  dir.Write("a.dat", SpotFile(150000));
  const std::string path = dir.Path("history.sqlite");
  store::OpenStore(path, store::Access::kWrite);
  constexpr std::size_t kBatch = 10000;
  const pid_t child = ImportInChild(path, {dir.Path("a.dat")}, kBatch);
  const store::Database reader = store::OpenStore(path, store::Access::kRead);
  std::int64_t queries = 0;
  std::int64_t seen = 0;
  std::int64_t states = 0;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    // One read transaction: the spots and their counts as of one commit.
    store::Execute(reader, "BEGIN");
    const std::int64_t spots = store::QueryInteger(reader, "SELECT count(*) FROM spot");
    EXPECT_EQ(store::QueryInteger(reader, "SELECT coalesce(sum(spots), 0) FROM hour_counts"), spots);
    store::Execute(reader, "COMMIT");
    EXPECT_GE(spots, seen);
    EXPECT_EQ(spots % static_cast<std::int64_t>(kBatch), 0);
    if (spots != seen) ++states;
    seen = spots;
    ++queries;
  }
  EXPECT_EQ(status, 0);
  EXPECT_GT(queries, 0);
  EXPECT_GE(states, 1);
  EXPECT_EQ(store::QueryInteger(reader, "SELECT count(*) FROM spot"), 150000);
}

// A small tmpfs of our own, where this process may mount one.
struct SmallDisk {
  explicit SmallDisk(std::string at) : path(std::move(at)) {
    mounted = mount("dxtally-test", path.c_str(), "tmpfs", 0, "size=12m") == 0;
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  std::string path;
  bool mounted = false;
};

TEST(StoreSafety, AFullDiskRollsBackTheBatchInHandAndKeepsWhatWasCommitted) {
  const TempDir dir;
  std::filesystem::create_directory(dir.Path("disk"));
  const SmallDisk disk(dir.Path("disk"));
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root and CAP_SYS_ADMIN)";
  dir.Write("a.dat", SpotFile(400000));
  const std::string path = dir.Path("disk/history.sqlite");
  constexpr std::size_t kBatch = 20000;
  try {
    ImportAll(path, {dir.Path("a.dat")}, kBatch);
    FAIL() << "the import filled no disk";
  } catch (const base::Failure& error) {
    EXPECT_EQ(error.path, path);
    EXPECT_NE(error.reason.find("disk is full"), std::string::npos) << error.reason;
  }
  const store::Database db = store::OpenStore(path, store::Access::kRead);
  const std::int64_t spots = store::QueryInteger(db, "SELECT count(*) FROM spot");
  EXPECT_GT(spots, 0);
  EXPECT_EQ(spots % static_cast<std::int64_t>(kBatch), 0);
  EXPECT_EQ(store::QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), spots);
  EXPECT_EQ(store::QueryInteger(db, "SELECT line FROM source"), spots);
  EXPECT_EQ(store::QueryInteger(db, "SELECT spots_added FROM import"), spots);
}

// `dxtally import` ends where its store fails, naming the store alone: the
// sources after it are not read, as they are after a source that fails.
TEST(StoreSafety, AFullDiskEndsTheImportThereNamingTheStore) {
  const TempDir dir;
  std::filesystem::create_directory(dir.Path("disk"));
  const SmallDisk disk(dir.Path("disk"));
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here (needs root and CAP_SYS_ADMIN)";
  dir.Write("a.dat", SpotFile(400000));
  const std::string path = dir.Path("disk/history.sqlite");
  const testing::CommandResult result =
      testing::RunProgram(dir.root, DXTALLY_BINARY, {"import", "--store", path, dir.Path("a.dat"), dir.Path("b.dat")});
  EXPECT_EQ(result.status, 1);
  // The store's failure ends the import: the second source is never read
  // (nor named), whatever the import said before of its country file.
  const std::string full = "dxtally: " + path + ": the disk is full; the import in hand was rolled back\n";
  ASSERT_GE(result.output.size(), full.size()) << result.output;
  EXPECT_EQ(result.output.substr(result.output.size() - full.size()), full);
  EXPECT_EQ(result.output.find("b.dat"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace dxtally::history
