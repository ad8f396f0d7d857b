#include "history/store/open_store.h"

#include <cstdio>
#include <system_error>

#include "history/store/packed_counts.h"
#include "history/store/schema.h"
#include "history/store/store_checks.h"
#include "host/path_status.h"

namespace dxtally::history::store {

namespace {

// The packaged store's directory lets only group dxtally in.
constexpr const char* kPermissionDenied = "permission denied (to read the packaged store, join group 'dxtally')";

bool IsPermissionDenied(const std::error_code& error) {
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

// Why SQLite could not open the file, as the system said it.
std::string CannotOpenReason(sqlite3* handle) {
  const std::error_code error(handle != nullptr ? sqlite3_system_errno(handle) : 0, std::generic_category());
  if (IsPermissionDenied(error)) return kPermissionDenied;
  if (error == std::errc::is_a_directory) return "is a directory";
  return "cannot open the store";
}

// Why a new store's file could not be made, as the system said it.
std::string CannotMakeReason(const std::error_code& error) {
  if (IsPermissionDenied(error)) return "permission denied";
  if (error == std::errc::no_such_file_or_directory) return "no such directory";
  return error.message();
}

// Another import holds the write lock for one transaction at a time, so a
// writer waits for its turn as long as the other runs.
int WaitForTurn(void* /*unused*/, int attempt) {
  sqlite3_sleep(attempt < 20 ? 1 : 10);
  return 1;
}

Database Connect(const std::string& path, int flags) {
  sqlite3* handle = nullptr;
  const int result = sqlite3_open_v2(path.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  Database db{std::unique_ptr<sqlite3, ConnectionClose>(handle), path};
  if (result != SQLITE_OK) {
    if ((result & 0xff) == SQLITE_CANTOPEN) throw base::Failure{path, CannotOpenReason(handle)};
    Check(db, result);
  }
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_handler(handle, WaitForTurn, nullptr);
  return db;
}

// A connection that reads only. Where the file may be written it is opened
// for writing all the same, with writes switched off: after an import was
// killed, the first reader of a WAL store rebuilds its shared index (the
// -shm file, never the store itself), which a read-only connection cannot.
Database ConnectToRead(const std::string& path) {
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    Database db{std::unique_ptr<sqlite3, ConnectionClose>(handle), path};
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_handler(handle, WaitForTurn, nullptr);
    Execute(db, "PRAGMA query_only = 1");
    return db;
  }
  sqlite3_close_v2(handle);
  return Connect(path, SQLITE_OPEN_READONLY);
}

// Refuses a file that is not a dxtally store of a version this build knows.
// An empty schema with no application id is a store not yet made.
void CheckIdentity(const Database& db) {
  const std::int64_t application = QueryInteger(db, "PRAGMA application_id");
  const std::int64_t version = QueryInteger(db, "PRAGMA user_version");
  const std::int64_t objects = QueryInteger(db, "SELECT count(*) FROM sqlite_schema");
  if (application == 0 && version == 0 && objects == 0) return;
  if (application != kApplicationId) throw base::Failure{db.path, "not a dxtally store; it was left as it is"};
  if (version > SchemaVersion()) {
    throw base::Failure{db.path, "made by a newer dxtally (schema " + std::to_string(version) + ", this one knows " +
                                     std::to_string(SchemaVersion()) + "); it was left as it is"};
  }
}

// Switching to WAL takes the file for itself for a moment, and SQLite does
// not wait for that on its own: an import that starts while another makes
// the store waits here instead.
void UseWal(const Database& db) {
  while (true) {
    const int result = sqlite3_exec(db.handle.get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if ((result & 0xff) != SQLITE_BUSY) {
      Check(db, result);
      return;
    }
    sqlite3_sleep(10);
  }
}

void Migrate(const Database& db) {
  Execute(db, "BEGIN IMMEDIATE");
  try {
    CheckIdentity(db);
    const auto steps = Migrations();
    for (auto version = QueryInteger(db, "PRAGMA user_version"); version < SchemaVersion(); ++version) {
      Execute(db, steps[static_cast<std::size_t>(version)]);
      Execute(db, "PRAGMA user_version = " + std::to_string(version + 1));
    }
    Execute(db, "PRAGMA application_id = " + std::to_string(kApplicationId));
    Execute(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// A store cut short or otherwise damaged is found before an import writes to
// it, which would spread the damage: a store whose size does not fit its
// pages is read through first. One that fits is taken as it is (reading all
// of a large store at every import costs seconds).
void RefuseDamaged(const Database& look, std::uintmax_t size) {
  std::optional<SizeMisfit> misfit;
  try {
    misfit = MisfitOf(look, size);
  } catch (const base::Failure& error) {
    misfit = SizeMisfit{error.reason, false};
  }
  if (!misfit) return;
  auto finding = QuickCheckFinding(look);
  // A part page is damage even where no page that is read lies in it.
  if (!finding && misfit->partPage) finding = misfit->reason;
  if (finding) throw base::Failure{look.path, "damaged (" + *finding + "); it was left as it is"};
}

// SQLite counts every allocation under a mutex for its memory statistics,
// which nothing here reads. It can be told so only before the process's
// first connection.
void SetUpSqlite() {
  static const int kConfigured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)kConfigured;
}

constexpr std::string_view kNoSpotsYet = "the store holds no spots yet (dxtally import adds them)";

}  // namespace

Database OpenStore(const std::string& path, Access access, std::string_view olderStoreAdvice) {
  SetUpSqlite();
  const host::PathStatus status = host::StatusOfPath(path);
  if (status.kind == host::PathStatus::Kind::kDirectory) throw base::Failure{path, "is a directory"};
  if (status.kind == host::PathStatus::Kind::kNotAllowed) throw base::Failure{path, kPermissionDenied};
  const bool exists = status.kind != host::PathStatus::Kind::kMissing;
  const std::uint64_t size = status.size;
  if (access == Access::kRead && !exists) throw base::Failure{path, "no store here yet (dxtally import makes one)"};
  if (exists) RefuseForeignCompanions(path);
  // An empty file: one that the first import has just made.
  if (access == Access::kRead && size == 0) throw base::Failure{path, std::string(kNoSpotsYet)};
  if (exists && size > 0) {
    // Looked at before anything is set up, which writes to a store's header.
    const Database look = ConnectToRead(path);
    try {
      CheckIdentity(look);
    } catch (const base::Failure& error) {
      // SQLite finds some damage at once (a header naming more pages than
      // the file holds).
      if ((sqlite3_errcode(look.handle.get()) & 0xff) != SQLITE_CORRUPT) throw;
      throw base::Failure{path, "damaged (" + error.reason + "); it was left as it is"};
    }
    if (access == Access::kWrite) RefuseDamaged(look, size);
    // No schema yet: the first import is making it.
    if (access == Access::kRead && QueryInteger(look, "SELECT count(*) FROM sqlite_schema") == 0) {
      throw base::Failure{path, std::string(kNoSpotsYet)};
    }
    if (access == Access::kRead && QueryInteger(look, "PRAGMA user_version") < SchemaVersion()) {
      throw base::Failure{path, "an older store; " + std::string(olderStoreAdvice)};
    }
  }
  if (access == Access::kRead) {
    Database db = ConnectToRead(path);
    sqlite3_busy_timeout(db.handle.get(), 2000);
    return db;
  }
  if (!exists) {
    // SQLite makes a new database file 0644 less the umask, and its -wal and
    // -shm files with the store's own mode: made here 0666 less the umask
    // instead, a store whose umask lets its group write it (the service's
    // 0007) lets members of the group read it while imports go on. "x": an
    // import that made the store meanwhile keeps it as it is.
    const std::error_code error = host::MakeEmptyFileIfMissing(path);
    if (error) throw base::Failure{path, CannotMakeReason(error)};
  }
  Database db = Connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // WAL lets readers go on while an import writes; NORMAL loses nothing
  // committed when a process is killed, only when the machine stops.
  // A new store gives back the pages that retention frees (GiveBackFreePages);
  // SQLite takes this only before the file's first page is written, which
  // switching to WAL does. An older store keeps its free pages for the spots
  // to come.
  if (QueryInteger(db, "SELECT count(*) FROM sqlite_schema") == 0) Execute(db, "PRAGMA auto_vacuum = INCREMENTAL");
  UseWal(db);
  Execute(db, "PRAGMA synchronous = NORMAL");
  // The WAL grows to a source's transaction (a day of spots, some 30 MiB);
  // after a checkpoint it is cut back to this rather than kept at its most.
  Execute(db, "PRAGMA journal_size_limit = 16777216");
  // The pages an import's index inserts go back to, within its memory.
  Execute(db, "PRAGMA cache_size = -16384");
  // The writer's upserts of packed counts, and the schema steps that pack
  // them, call these.
  AddPackedCountFunctions(db);
  Migrate(db);
  return db;
}

Database OpenReadingConnection(const std::string& path) {
  SetUpSqlite();
  sqlite3* handle = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  Database db{std::unique_ptr<sqlite3, ConnectionClose>(handle), path};
  Check(db, opened);
  sqlite3_extended_result_codes(handle, 1);
  sqlite3_busy_timeout(handle, 2000);
  return db;
}

}  // namespace dxtally::history::store
