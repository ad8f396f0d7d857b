// The files SQLite keeps beside a store (-wal, -shm) and who owns them: a
// group member's are the store's, a stranger's are refused. Acts as another
// user, so it needs root (CI runs as root) and skips elsewhere.

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "history/commands/show_command.h"
#include "history/store/open_store.h"
#include "history/store/writer.h"
#include "history/store_fixture.h"

namespace dxtally::history {
namespace {

using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;
using testing::TempDir;

struct Someone {
  uid_t uid = 0;
  gid_t gid = 0;
};

// The unprivileged user `nobody`, where this process may act as it.
std::optional<Someone> Nobody() {
  if (geteuid() != 0) return std::nullopt;
  const passwd* entry = getpwnam("nobody");
  if (entry == nullptr) return std::nullopt;
  return Someone{entry->pw_uid, entry->pw_gid};
}

// Runs `work` in a child process as `who`; its exit status (0: it succeeded).
int RunAs(const Someone& who, const std::function<int()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(who.gid) != 0 || setuid(who.uid) != 0) _exit(90);
    try {
      _exit(work());
    } catch (const base::Failure& error) {
      std::fprintf(stderr, "as another user: %s: %s\n", error.path.c_str(), error.reason.c_str());
      _exit(91);
    } catch (...) {
      _exit(92);
    }
  }
  int status = -1;
  if (child > 0) waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

void AddSpotAt(const std::string& path, std::int64_t time) {
  const store::Database db = store::OpenStore(path, store::Access::kWrite);
  store::Import import = store::BeginImport(db, 1, time);
  testing::SpotBatch batch = MakeBatch("spots-" + std::to_string(time), {MakeSpot(time, 14025.0, "K1A", "W1B")});
  testing::Commit(db, import, batch);
  store::FinishImport(db, import, time);
}

std::int64_t SpotsIn(const std::string& path) {
  const store::Database db = store::OpenStore(path, store::Access::kRead);
  return store::QueryInteger(db, "SELECT count(*) FROM spot");
}

commands::CommandResult ShowBands(const std::string& path) {
  const commands::CommandEnvironment environment{[&](const char* name) -> const char* {
                                                   return std::string_view(name) == "DXTALLY_STORE" ? path.c_str()
                                                                                                    : nullptr;
                                                 },
                                                 kDay0 + 86400};
  std::vector<std::string> args = {"show", "bands", "--since", "2025-12-15"};
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return commands::Show(static_cast<int>(args.size()), argv.data(), environment);
}

// The service's directory: setgid, writable by the store's group, whose
// members read the store and may import into it.
TEST(StoreOwners, AGroupMembersFilesBesideTheStoreAreTheStores) {
  const auto member = Nobody();
  if (!member) GTEST_SKIP() << "needs root, to act as the user nobody (a member of the store's group)";
  const TempDir dir;
  ASSERT_EQ(chmod(dir.root.c_str(), 0755), 0);
  const std::string shared = dir.Path("dxtally");
  ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(chown(shared.c_str(), 0, member->gid), 0);
  ASSERT_EQ(chmod(shared.c_str(), 02770), 0);
  const std::string path = shared + "/history.sqlite";
  const mode_t before = umask(0007);
  AddSpotAt(path, kDay0);
  umask(before);
  ASSERT_EQ(chown(path.c_str(), 0, member->gid), 0);

  // A member's show that ends without closing the store (killed, or still
  // reading) leaves its -shm and -wal behind.
  EXPECT_EQ(RunAs(*member,
                  [&] {
                    const auto result = ShowBands(path);
                    if (result.status != 0) std::fprintf(stderr, "%s", result.err.c_str());
                    const store::Database db = store::OpenStore(path, store::Access::kRead);
                    (void)store::QueryInteger(db, "SELECT count(*) FROM spot");
                    _exit(result.status);
                    return 0;
                  }),
            0);
  struct stat shm {};
  ASSERT_EQ(stat((path + "-shm").c_str(), &shm), 0);
  ASSERT_EQ(shm.st_uid, member->uid);
  ASSERT_EQ(shm.st_gid, member->gid);

  // The import (the store's owner) and the member's own import take them.
  EXPECT_NO_THROW(AddSpotAt(path, kDay0 + 60));
  EXPECT_EQ(RunAs(*member,
                  [&] {
                    AddSpotAt(path, kDay0 + 120);
                    return ShowBands(path).status;
                  }),
            0);
  EXPECT_EQ(SpotsIn(path), 3);
}

TEST(StoreOwners, AWalOrShmOfNeitherTheStoresOwnerNorItsGroupIsRefused) {
  const auto stranger = Nobody();
  if (!stranger) GTEST_SKIP() << "needs root, to give a file to the user nobody";
  struct Case {
    const char* suffix;
    uid_t uid;
    gid_t gid;
    bool refused;
  };
  const Case cases[] = {
      {"-wal", stranger->uid, stranger->gid, true},
      {"-shm", stranger->uid, stranger->gid, true},
      {"-wal", stranger->uid, 0, false},  // the store's group
      {"-wal", 0, stranger->gid, false},  // the store's owner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + " " + std::to_string(c.uid) + ":" + std::to_string(c.gid));
    const TempDir dir;
    const std::string path = dir.Path("history.sqlite");
    AddSpotAt(path, kDay0);
    // Another store's -wal, as it is while its import is open.
    const std::string other = dir.Path("other.sqlite");
    AddSpotAt(other, kDay0);
    {
      const store::Database open = store::OpenStore(other, store::Access::kWrite);
      store::Import import = store::BeginImport(open, 1, kDay0);
      std::vector<store::StoredSpot> spots;
      spots.reserve(50);
      for (int i = 0; i < 50; ++i)
        spots.push_back(MakeSpot(kDay0 + std::int64_t{60} * i, 7010.0, "DX" + std::to_string(i), "X"));
      testing::SpotBatch batch = MakeBatch("other", std::move(spots));
      testing::Commit(open, import, batch);
      std::filesystem::copy_file(other + "-wal", path + c.suffix);
    }
    ASSERT_EQ(chown((path + c.suffix).c_str(), c.uid, c.gid), 0);
    const std::string bytes = dir.Read("history.sqlite");
    const std::string companion = dir.Read(std::string("history.sqlite") + c.suffix);
    for (const auto access : {store::Access::kRead, store::Access::kWrite}) {
      std::string refusal;
      try {
        (void)store::OpenStore(path, access);
      } catch (const base::Failure& error) {
        refusal = error.path + ": " + error.reason;
      }
      if (c.refused) {
        EXPECT_TRUE(refusal.starts_with(path + c.suffix + ": neither the store's owner nor its group owns it"))
            << refusal;
        EXPECT_EQ(dir.Read("history.sqlite"), bytes);
        EXPECT_EQ(dir.Read(std::string("history.sqlite") + c.suffix), companion);
      } else {
        EXPECT_EQ(refusal, "");
      }
    }
    if (c.refused) {
      const auto shown = ShowBands(path);
      EXPECT_EQ(shown.status, 1);
      EXPECT_NE(shown.err.find(path + c.suffix + ": neither"), std::string::npos) << shown.err;
    }
  }
}

}  // namespace
}  // namespace dxtally::history
