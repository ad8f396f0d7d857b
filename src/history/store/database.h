#pragma once

// A thin owner of a SQLite connection and its statements; every failed call
// becomes a base::Failure naming the store's file.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/failure.h"

namespace dxtally::history::store {

struct ConnectionClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

struct Database {
  std::unique_ptr<sqlite3, ConnectionClose> handle;
  std::string path;
};

using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// Throws base::Failure for a SQLite result that is not `SQLITE_OK`, `SQLITE_ROW`
// nor `SQLITE_DONE`; the reason names a full disk as such.
void Check(const Database& db, int result);

// Runs statements that return no rows.
void Execute(const Database& db, std::string_view sql);

Statement Prepare(const Database& db, std::string_view sql);

// Steps a statement: true while it gives a row, false once it is done.
bool Step(const Database& db, sqlite3_stmt* statement);

void Bind(const Database& db, sqlite3_stmt* statement, int index, std::int64_t value);
void Bind(const Database& db, sqlite3_stmt* statement, int index, double value);
void BindText(const Database& db, sqlite3_stmt* statement, int index, std::string_view text);
void BindBlob(const Database& db, sqlite3_stmt* statement, int index, std::string_view bytes);
// The same without a copy: the bytes must stay as they are until the
// statement is stepped.
void BindTextInPlace(const Database& db, sqlite3_stmt* statement, int index, std::string_view text);
void BindBlobInPlace(const Database& db, sqlite3_stmt* statement, int index, std::string_view bytes);

std::string ColumnText(sqlite3_stmt* statement, int column);
std::string ColumnBlob(sqlite3_stmt* statement, int column);

// The single integer that a query gives (0 when it gives no row or NULL).
std::int64_t QueryInteger(const Database& db, std::string_view sql);

}  // namespace dxtally::history::store
