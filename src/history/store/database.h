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

// Throws base::Failure for a failed SQLite result; the reason names a full
// disk as such.
[[noreturn]] void Fail(const Database& db, int result);

// Throws base::Failure for a SQLite result that is not `SQLITE_OK`, `SQLITE_ROW`
// nor `SQLITE_DONE`. Inline, as an import checks a dozen results a spot.
inline void Check(const Database& db, int result) {
  if (result != SQLITE_OK && result != SQLITE_ROW && result != SQLITE_DONE) [[unlikely]]
    Fail(db, result);
}

// Runs statements that return no rows.
void Execute(const Database& db, std::string_view sql);

Statement Prepare(const Database& db, std::string_view sql);

// Steps a statement: true while it gives a row, false once it is done.
bool Step(const Database& db, sqlite3_stmt* statement);

inline void Bind(const Database& db, sqlite3_stmt* statement, int index, std::int64_t value) {
  Check(db, sqlite3_bind_int64(statement, index, value));
}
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

// `add`, of three integers, as the SQL function `name` for as long as this
// lives: a query that calls it on each row (SELECT count(name(a, b, c)) ...)
// hands its rows over for less than stepping through them column by column.
// `add` must outlive it.
template <typename Add>
struct RowFunction {
  RowFunction(const Database& db, const char* functionName, Add& add) : handle(db.handle.get()), name(functionName) {
    Check(db, sqlite3_create_function_v2(handle, name, 3, SQLITE_UTF8, &add, &Call, nullptr, nullptr, nullptr));
  }
  RowFunction(const RowFunction&) = delete;
  RowFunction& operator=(const RowFunction&) = delete;
  ~RowFunction() {
    sqlite3_create_function_v2(handle, name, 3, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  static void Call(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
    (*static_cast<Add*>(sqlite3_user_data(context)))(sqlite3_value_int64(values[0]), sqlite3_value_int64(values[1]),
                                                     sqlite3_value_int64(values[2]));
  }

  sqlite3* handle;
  const char* name;
};

}  // namespace dxtally::history::store
