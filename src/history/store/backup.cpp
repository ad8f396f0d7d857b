#include "history/store/backup.h"

#include "history/store/store_checks.h"

namespace dxtally::history::store {

namespace {

struct BackupFinish {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};

}  // namespace

void BackupStore(const Database& source, const std::string& destination) {
  sqlite3* handle = nullptr;
  const int opened =
      sqlite3_open_v2(destination.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  const Database copy{std::unique_ptr<sqlite3, ConnectionClose>(handle), destination};
  Check(copy, opened);
  sqlite3_extended_result_codes(handle, 1);
  // The copy is a new file that is renamed into place only when whole: a
  // journal beside it would guard nothing.
  Execute(copy, "PRAGMA journal_mode = OFF");
  std::unique_ptr<sqlite3_backup, BackupFinish> backup(
      sqlite3_backup_init(handle, "main", source.handle.get(), "main"));
  if (!backup) Check(copy, sqlite3_errcode(handle));
  // All pages in one step: the step reads the store in one read transaction,
  // so the copy is one moment of it, and in WAL mode imports go on writing
  // meanwhile. A step in parts would start again after each of their commits.
  int result = SQLITE_OK;
  while ((result = sqlite3_backup_step(backup.get(), -1)) != SQLITE_DONE) {
    const int primary = result & 0xff;
    if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED && result != SQLITE_OK) break;
    sqlite3_sleep(10);
  }
  const int finished = sqlite3_backup_finish(backup.release());
  if ((result & 0xff) == SQLITE_FULL || (finished & 0xff) == SQLITE_FULL) {
    throw base::Failure{destination, "the disk is full; no copy was made"};
  }
  if (result != SQLITE_DONE) {
    // The source's error where the store was at fault, else the copy's.
    const int sourceError = sqlite3_errcode(source.handle.get());
    if (sourceError != SQLITE_OK && sourceError != SQLITE_DONE && sourceError != SQLITE_ROW) Check(source, sourceError);
    Check(copy, result);
  }
  Check(copy, finished);
  if (auto finding = QuickCheckFinding(copy))
    throw base::Failure{destination, "the copy is damaged (" + *finding + ")"};
}

}  // namespace dxtally::history::store
