// `dxtally backup`: a copy of the store while imports commit, and the
// command's own line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "history/commands/backup_command.h"
#include "history/store/open_store.h"
#include "history/store/writer.h"
#include "history/store_fixture.h"

namespace dxtally::history {
namespace {

using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;
using testing::TempDir;

// Commits `batches` transactions of 25 spots each to the store at `path`.
void ImportBatches(const std::string& path, int first, int batches) {
  const store::Database db = store::OpenStore(path, store::Access::kWrite);
  store::Import import = store::BeginImport(db, 1, kDay0);
  for (int b = first; b < first + batches; ++b) {
    std::vector<store::StoredSpot> spots;
    for (int i = 0; i < 25; ++i) {
      // Numbering runs on across batches and calls, so a later call starting where the last one
      // stopped adds new spots at new times. Batch 40 begins at n = 1000, which gives 14010.0,
      // "DX0" and "SP1".
      const int n = b * 25 + i;
      spots.push_back(MakeSpot(kDay0 + std::int64_t{60} * n, 14000.0 + n % 90, "DX" + std::to_string(n % 500),
                               "SP" + std::to_string(n % 37)));
    }
    testing::SpotBatch batch = MakeBatch("feed", std::move(spots), static_cast<std::uint64_t>(b) + 1);
    testing::Commit(db, import, batch);
  }
  store::FinishImport(db, import, kDay0);
}

// What a copy holds: whether SQLite finds it whole, its spots, and whether
// its counts agree with its spots (a copy of one moment).
struct Copy {
  std::string integrity;
  // The two defaults differ, so a copy that could not be opened also fails the comparison of its
  // counts with its spots.
  std::int64_t spots = -1;
  std::int64_t counted = -2;
};

Copy ReadCopy(const std::string& path) {
  Copy copy;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // From here the Database owns the handle and closes it. Only the failed open below closes by
    // hand, since SQLite usually returns a handle even then.
    const store::Database db{std::unique_ptr<sqlite3, store::ConnectionClose>(handle), path};
    // The check gives the single row "ok" for a whole file and otherwise a row for each problem,
    // so the joined text equals "ok" only when nothing was found.
    const store::Statement check = store::Prepare(db, "PRAGMA integrity_check");
    while (store::Step(db, check.get())) copy.integrity += store::ColumnText(check.get(), 0);
    copy.spots = store::QueryInteger(db, "SELECT count(*) FROM spot");
    copy.counted = store::QueryInteger(db, "SELECT sum(spots) FROM hour_class_counts");
    return copy;
  }
  sqlite3_close(handle);
  return copy;
}

// Runs the command in this process. Its environment lookup answers DXTALLY_STORE with the given
// store and reports every other variable as unset, so the real environment has no influence
// through it.
commands::CommandResult RunBackup(std::vector<std::string> args, const std::string& store) {
  const commands::CommandEnvironment environment{[store](const char* name) -> std::optional<std::string> {
                                                   if (std::string_view(name) == "DXTALLY_STORE") return store;
                                                   return std::nullopt;
                                                 },
                                                 kDay0, store + ".system"};
  // The name goes in before any pointers are taken, because inserting moves the strings that argv
  // points into.
  args.insert(args.begin(), "backup");
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  // As for main, argv ends in a null pointer that argc does not count.
  argv.push_back(nullptr);
  return commands::Backup(static_cast<int>(args.size()), argv.data(), environment);
}

std::int64_t CommittedSpots(const std::string& path) {
  const store::Database db = store::OpenStore(path, store::Access::kRead);
  return store::QueryInteger(db, "SELECT count(*) FROM spot");
}

TEST(Backup, ACopyTakenWhileAnImportCommitsIsWholeAndHoldsTheCommittedSpots) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  // Commits 1000 spots first, so even the earliest copy has a store to read. The connection is
  // closed again before the fork, as SQLite connections must not be carried into a child process.
  ImportBatches(path, 0, 40);
  const pid_t child = fork();
  if (child == 0) {
    try {
      ImportBatches(path, 40, 1500);
    } catch (...) {
      // The child leaves by _exit on both paths, so it never returns into the test runner or
      // flushes output buffers inherited from the parent.
      _exit(1);
    }
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int copies = 0;
  int duringCommits = 0;
  int status = -1;
  // With WNOHANG the wait returns 0 while the child still runs, so copying stops when the import
  // ends or after 40 copies.
  while (waitpid(child, &status, WNOHANG) == 0 && copies < 40) {
    // Counts taken before and after bracket the copy: if they are 5000 and 5100, the copy may hold
    // any number from 5000 to 5100, depending on the moment it shows.
    const std::int64_t before = CommittedSpots(path);
    // Each round names the same file, so every copy after the first replaces an existing one.
    const auto result = RunBackup({dir.Path("backup.sqlite")}, path);
    const std::int64_t after = CommittedSpots(path);
    ASSERT_EQ(result.status, 0) << result.err;
    const Copy copy = ReadCopy(dir.Path("backup.sqlite"));
    EXPECT_EQ(copy.integrity, "ok");
    EXPECT_GE(copy.spots, before);
    EXPECT_LE(copy.spots, after);
    EXPECT_EQ(copy.counted, copy.spots);
    ++copies;
    // Only a round in which the count rose proves that commits happened around the copy; the test
    // needs at least one.
    if (after > before) ++duringCommits;
  }
  // Stopping at 40 copies can leave the child running, so its exit is awaited here. With fewer
  // copies, the loop's own wait has already collected the status.
  if (copies == 40) waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_GT(duringCommits, 0) << "no copy was taken while the import committed";
  // Afterwards, a copy is the store: it opens as one and holds all its spots.
  ASSERT_EQ(RunBackup({dir.Path("backup.sqlite")}, path).status, 0);
  EXPECT_EQ(CommittedSpots(dir.Path("backup.sqlite")), (40 + 1500) * 25);
  EXPECT_EQ(ReadCopy(dir.Path("backup.sqlite")).integrity, "ok");
}

TEST(Backup, TheCommandLineAndItsFailures) {
  const TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  ImportBatches(path, 0, 2);
  // A mode unlike the usual 0644 lets the check at the end tell a copied mode from a default one.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  auto usage = [](const std::string& problem) {
    return "dxtally backup: " + problem + "\nTry 'dxtally backup --help'.\n";
  };
  // Status 2 marks a wrong command line and 1 a file that could not be used. Cases without --store
  // take the store from the environment, and the none.sqlite case shows that the option wins over
  // it. The last two succeed and leave the copies examined after the loop.
  const Case cases[] = {
      {{}, 2, usage("say where: dxtally backup FILE")},
      {{"a", "b"}, 2, usage("unexpected argument 'b'")},
      {{"--bogus", "a"}, 2, usage("unknown option '--bogus'")},
      {{"--store"}, 2, usage("option '--store' needs an argument")},
      {{path}, 2, usage("'" + path + "' is the store itself; name another file")},
      {{path + "-wal"}, 2, usage("'" + path + "-wal' is the store itself; name another file")},
      {{"--store", dir.Path("none.sqlite"), dir.Path("b.sqlite")},
       1,
       "dxtally: " + dir.Path("none.sqlite") + ": no store here yet (dxtally import makes one)\n"},
      {{dir.Path("missing/b.sqlite")}, 1, "dxtally: " + dir.Path("missing/b.sqlite") + ": No such file or directory\n"},
      {{dir.Path("copy.sqlite")}, 0, ""},
      {{"--store=" + path, dir.Path("again.sqlite")}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const auto result = RunBackup(c.args, path);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
  // A new copy takes the store's mode; the copies are stores of the same spots.
  struct stat copy {};
  ASSERT_EQ(stat(dir.Path("copy.sqlite").c_str(), &copy), 0);
  // The mask drops the file type bits and keeps the permission bits, including the special ones.
  EXPECT_EQ(copy.st_mode & 07777, 0640u);
  // Two batches of 25 spots make 50.
  EXPECT_EQ(CommittedSpots(dir.Path("copy.sqlite")), 50);
  EXPECT_EQ(CommittedSpots(dir.Path("again.sqlite")), 50);
  // Nothing beside them but the store's and the copies' own files.
  for (const auto& entry : std::filesystem::directory_iterator(dir.root)) {
    // A name with a leading dot would be a hidden file left behind by one of the runs, failed ones
    // included.
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

}  // namespace
}  // namespace dxtally::history
