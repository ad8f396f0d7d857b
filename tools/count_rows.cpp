// Prints a table of packed counts as rows, for a peer that is handed the
// store's counts in the shape SQL would give them (the benchmarks) and for a
// developer looking into a store: every column of a row but the last as it
// is, then each (key, spots) pair of the last column's packed counts, as
// CSV, one line a pair.
//
//   count_rows STORE TABLE

#include <cstdio>
#include <string>

#include "history/store/database.h"
#include "history/store/open_store.h"
#include "history/store/packed_counts.h"

namespace store = dxtally::history::store;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: count_rows STORE TABLE\n", stderr);
    return 2;
  }
  try {
    const store::Database db = store::OpenStore(argv[1], store::Access::kRead);
    const std::string table = argv[2];
    // The name goes into the statement's text: only a table the store has.
    const store::Statement known = store::Prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    store::BindText(db, known.get(), 1, table);
    if (!store::Step(db, known.get())) {
      std::fprintf(stderr, "count_rows: %s: no such table\n", table.c_str());
      return 1;
    }
    const store::Statement rows = store::Prepare(db, "SELECT * FROM \"" + table + "\"");
    sqlite3_stmt* s = rows.get();
    const int columns = sqlite3_column_count(s);
    std::string line;
    while (store::Step(db, s)) {
      if (sqlite3_column_type(s, columns - 1) != SQLITE_BLOB) {
        std::fprintf(stderr, "count_rows: %s: its last column holds no packed counts\n", table.c_str());
        return 1;
      }
      std::string front;
      for (int column = 0; column + 1 < columns; ++column) {
        front += std::to_string(sqlite3_column_int64(s, column));
        front += ',';
      }
      line.clear();
      store::ForEachPackedCount(store::ColumnBlob(s, columns - 1), [&](std::int64_t key, std::int64_t spots) {
        line += front;
        line += std::to_string(key);
        line += ',';
        line += std::to_string(spots);
        line += '\n';
      });
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
  } catch (const dxtally::base::Failure& failure) {
    std::fprintf(stderr, "count_rows: %s: %s\n", failure.path.c_str(), failure.reason.c_str());
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
