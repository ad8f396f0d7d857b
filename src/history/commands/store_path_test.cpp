/*
 * Checks how the store's path is chosen for an import and for a view, and what a view reports when
 * it cannot open a store. FindStore gets its variables and its system path as arguments here, so
 * the real environment and the packaged store play no part in the result. The tests that touch
 * files do so under a TempDir of their own. Failures are compared by the text of their reason, so
 * a change of wording in the code must be made here too.
 */
#include "history/commands/store_path.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "history/commands/command_error.h"
#include "history/commands/view_options.h"
#include "history/store/open_store.h"
#include "history/store/schema.h"
#include "history/temp_dir.h"
#include "test_platform.h"

namespace dxtally::history::commands {
namespace {

namespace fs = std::filesystem;

// The lookup holds its own copy of `values`, so it may outlive the map it was made from. A
// variable set to "" counts as unset, as VariableLookup promises: FindStore calls front() on
// XDG_STATE_HOME's value, which needs at least one character.
VariableLookup Variables(const std::map<std::string, std::string>& values) {
  return [values](const char* name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end() || found->second.empty()) return std::nullopt;
    return found->second;
  };
}

// The import writes where the user's variables say; a view reads the same
// store where it exists, else the system store. A relative XDG_STATE_HOME
// is ignored by both, as the XDG Base Directory rules say.
TEST(StorePath, TheOrderOfTheOptionTheVariablesTheUsersStoreAndTheSystemStore) {
  const testing::TempDir dir;
  const std::string home = dir.Path("home");
  const std::string homeStore = home + "/.local/state/dxtally/history.sqlite";
  const std::string xdgStore = dir.Path("xdg") + "/dxtally/history.sqlite";
  const std::string system = dir.Path("system/history.sqlite");
  struct Case {
    std::optional<std::string> option;
    std::map<std::string, std::string> variables;
    // Whether a file is put at `imports` before the lookups; only a view's answer turns on it.
    bool usersStoreExists;
    // Empty where an import must throw because nothing names a store.
    std::string imports;
    std::string views;
  };
  const Case cases[] = {
      {"/given", {{"DXTALLY_STORE", "/s"}, {"HOME", home}}, false, "/given", "/given"},
      {std::nullopt, {{"DXTALLY_STORE", "/s"}, {"XDG_STATE_HOME", dir.Path("xdg")}}, false, "/s", "/s"},
      {std::nullopt,
       {{"DXTALLY_STORE", ""}, {"XDG_STATE_HOME", dir.Path("xdg")}, {"HOME", home}},
       true,
       xdgStore,
       xdgStore},
      {std::nullopt, {{"XDG_STATE_HOME", dir.Path("xdg")}, {"HOME", home}}, false, xdgStore, system},
      {std::nullopt, {{"XDG_STATE_HOME", "rel"}, {"HOME", home}}, true, homeStore, homeStore},
      {std::nullopt, {{"XDG_STATE_HOME", "rel"}, {"HOME", home}}, false, homeStore, system},
      {std::nullopt, {{"HOME", home}}, true, homeStore, homeStore},
      {std::nullopt, {}, false, "", system},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.imports + " / " + c.views);
    // A store left by the case before would turn a view away from the system store: the third case
    // writes xdgStore, and the fourth looks in the same place and expects it missing.
    fs::remove_all(dir.Path("xdg"));
    fs::remove_all(home);
    const VariableLookup variables = Variables(c.variables);
    // An empty file will do, since FindStore asks only what kind of thing is at the path and never
    // opens it. The path is made relative to the root first, such as
    // home/.local/state/dxtally/history.sqlite.
    if (c.usersStoreExists) dir.Write(fs::path(c.imports).lexically_relative(dir.root).string(), "");
    if (c.imports.empty()) {
      EXPECT_THROW(FindStore(c.option, StoreUse::kImport, variables, system), base::Failure);
    } else {
      EXPECT_EQ(FindStore(c.option, StoreUse::kImport, variables, system).path, c.imports);
    }
    const StoreLocation view = FindStore(c.option, StoreUse::kView, variables, system);
    EXPECT_EQ(view.path, c.views);
    // No case names the system path by option or variable, so a view that gives this path must
    // have fallen through to it, with the flag set.
    EXPECT_EQ(view.system, c.views == system);
  }
}

// A view never brings the system store up to date: that is for its owner.
TEST(StorePath, AnOlderSystemStoreIsLeftForItsOwnerToBringUpToDate) {
  const testing::TempDir dir;
  const std::string path = dir.Path("history.sqlite");
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
  // Only the first migration is run and user_version says 1, which makes a store older than the
  // present schema.
  const std::string sql = std::string(store::Migrations()[0]) +
                          "PRAGMA user_version = 1; PRAGMA application_id = " + std::to_string(store::kApplicationId);
  ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(handle);
  const auto before = fs::file_size(path);
  // The same file is opened under both flags, so the flag alone decides who is told to run the
  // import.
  for (const bool system : {true, false}) {
    try {
      (void)OpenViewStore({path, system});
      ADD_FAILURE() << "an older store was opened";
    } catch (const base::Failure& error) {
      EXPECT_EQ(error.reason, system ? "an older store; run dxtally import as dxtally to bring it up to date"
                                     : "an older store; dxtally import brings it up to date");
    }
  }
  // Both refusals must come before anything is migrated, in the user's own store as much as in the
  // system one.
  EXPECT_EQ(fs::file_size(path), before);
}

// Gives the failure's reason, or "opened" where there was none, so that a child process can report
// the outcome as plain text. The path is opened as a user's store, not as the system one.
std::string ReasonOf(const std::string& path) {
  try {
    (void)OpenViewStore({path, false});
  } catch (const base::Failure& error) {
    return error.reason;
  }
  return "opened";
}

// An empty --store would be a temporary store that keeps nothing.
TEST(StorePath, AnEmptyStoreNameIsRefusedForImportsAndViewsAlike) {
  // The option is present but empty, so it must not be passed over like a missing one: a view
  // would then answer "/s", and an import would complain of the variables instead.
  for (const StoreUse use : {StoreUse::kImport, StoreUse::kView}) {
    try {
      (void)FindStore(
          std::string(), use, [](const char*) { return std::optional<std::string>(); }, "/s");
      ADD_FAILURE() << "an empty --store was taken";
    } catch (const base::Failure& error) {
      EXPECT_EQ(error.path, "--store");
      EXPECT_EQ(error.reason, "an empty name, not a file");
    }
  }
}

TEST(StorePath, AStoreThatCannotBeOpenedSaysWhy) {
  const testing::TempDir dir;
  EXPECT_EQ(ReasonOf(dir.root), "is a directory");
  EXPECT_EQ(ReasonOf(dir.Path("none.sqlite")), "no store here yet (dxtally import makes one)");
}

// Read as a user outside the store's group: the directory cannot be searched,
// or the file cannot be read. Either way the reason, and the group to join.
TEST(StorePath, AStoreThatMayNotBeReadSaysPermissionDenied) {
  const testing::TempDir dir;
  const std::string hidden = dir.Path("closed/history.sqlite");
  const std::string unreadable = dir.Path("open/history.sqlite");
  for (const std::string& path : {hidden, unreadable}) {
    fs::create_directories(fs::path(path).parent_path());
    (void)store::OpenStore(path, store::Access::kWrite);
    // Owner only, so another user is kept out of both files by their own bits.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  }
  // Others may pass through the root but not list it. Without this both paths would fail here, and
  // neither directory below would be put to the test.
  fs::permissions(dir.root, fs::perms::owner_all | fs::perms::others_exec);
  // Others cannot search this directory, so they never reach the file in it.
  fs::permissions(dir.Path("closed"), fs::perms::owner_all);
  // Others can search and read this one, which leaves the file's own bits as the only bar.
  fs::permissions(dir.Path("open"), fs::perms::owner_all | fs::perms::others_exec | fs::perms::others_read);
  const bool asRoot = testing::RunningAsSuperuser();
  // As root the child first becomes an unprivileged user, while this process stays root and can
  // still remove the directory. Otherwise the child runs on as the same user.
  auto reasons = testing::RunInChildProcess([asRoot] { return !asRoot || testing::BecomeUnprivilegedUser(); },
                                            [&](std::string& report) {
                                              report = ReasonOf(hidden) + "\n" + ReasonOf(unreadable);
                                              return 0;
                                            });
  if (!reasons) GTEST_SKIP() << "no child process can run as another user here";
  const std::string denied = "permission denied (to read the packaged store, join group 'dxtally')";
  if (!asRoot) {
    // The owner itself: only the file's own bits can keep it out.
    EXPECT_EQ(reasons->report, "opened\nopened");
    GTEST_SKIP() << "only a run as root can read as another user";
  }
  EXPECT_EQ(reasons->report, denied + "\n" + denied);
}

}  // namespace
}  // namespace dxtally::history::commands
