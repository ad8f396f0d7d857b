/*
 * Wraps SQLite's C calls so that a failed result leaves as an exception and column values leave as
 * owned copies. A statement goes through Prepare, the binds and then Step, which resets it once it
 * is done or has failed. After a row it stays active, so a caller that stops there resets it
 * before binding again.
 */
#include "history/store/database.h"

namespace dxtally::history::store {

void Fail(const Database& db, int result) {
  // An extended result code keeps its primary code in the low byte: SQLITE_IOERR_READ is 266, and
  // 266 & 0xff is 10, SQLITE_IOERR.
  const int primary = result & 0xff;
  if (primary == SQLITE_FULL) throw base::Failure{db.path, "the disk is full; the import in hand was rolled back"};
  if (primary == SQLITE_NOTADB) throw base::Failure{db.path, "not a dxtally store; it was left as it is"};
  // Without a connection there is no message to ask for, only the general text of the code.
  const char* message = db.handle ? sqlite3_errmsg(db.handle.get()) : sqlite3_errstr(result);
  throw base::Failure{db.path, message};
}

void Execute(const Database& db, std::string_view sql) {
  // sqlite3_exec reads up to a terminating zero, which a string_view need not have.
  const std::string text(sql);
  Check(db, sqlite3_exec(db.handle.get(), text.c_str(), nullptr, nullptr, nullptr));
}

Statement Prepare(const Database& db, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // The length is passed, so `sql` needs no terminating zero. The persistent flag tells SQLite
  // that the statement may be kept and reused many times.
  Check(db, sqlite3_prepare_v3(db.handle.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr));
  return Statement(statement);
}

bool Step(const Database& db, sqlite3_stmt* statement) {
  const int result = sqlite3_step(statement);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) {
    sqlite3_reset(statement);
    return false;
  }
  // Reset before Check throws, so that the statement can be used again; the code reported is still
  // the step's own.
  sqlite3_reset(statement);
  Check(db, result);
  return false;
}

void Bind(const Database& db, sqlite3_stmt* statement, int index, double value) {
  Check(db, sqlite3_bind_double(statement, index, value));
}

void BindText(const Database& db, sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_TRANSIENT has SQLite copy the text before returning, so the caller's buffer may go at
  // once.
  Check(db, sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

void BindBlob(const Database& db, sqlite3_stmt* statement, int index, std::string_view bytes) {
  // A zero-length blob rather than NULL, so that NOT NULL columns take it.
  Check(db, sqlite3_bind_blob(statement, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT));
}

// A reset does not clear bindings, so the pointer stays bound after the step: bind anew before
// stepping again.
void BindTextInPlace(const Database& db, sqlite3_stmt* statement, int index, std::string_view text) {
  Check(db, sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
}

void BindBlobInPlace(const Database& db, sqlite3_stmt* statement, int index, std::string_view bytes) {
  Check(db, sqlite3_bind_blob(statement, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_STATIC));
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  // The text is fetched before its length, as fetching may convert the value and change its size
  // in bytes.
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::string ColumnBlob(sqlite3_stmt* statement, int column) {
  const void* bytes = sqlite3_column_blob(statement, column);
  // SQLite gives a null pointer for a zero-length blob as well as for NULL; both become an empty
  // string.
  if (bytes == nullptr) return {};
  return std::string(static_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

std::int64_t QueryInteger(const Database& db, std::string_view sql) {
  Statement statement = Prepare(db, sql);
  std::int64_t value = 0;
  if (Step(db, statement.get())) {
    value = sqlite3_column_int64(statement.get(), 0);
    sqlite3_reset(statement.get());
  }
  return value;
}

}  // namespace dxtally::history::store
