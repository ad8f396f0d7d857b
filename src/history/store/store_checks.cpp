#include "history/store/store_checks.h"

#include <sys/stat.h>

namespace dxtally::history::store {

void RefuseForeignCompanions(const std::string& path) {
  struct stat owner {};
  if (stat(path.c_str(), &owner) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string companion = path + suffix;
    struct stat file {};
    // The link itself, where it is one: whoever made it put it there.
    if (lstat(companion.c_str(), &file) != 0) continue;
    if (file.st_uid != owner.st_uid && file.st_gid != owner.st_gid) {
      throw StoreError(companion,
                       "neither the store's owner nor its group owns it, so it is not the store's (another store's, "
                       "left beside it?); the store was left as it is");
    }
  }
}

bool FitsItsPages(const Database& look, std::uintmax_t size) {
  const auto pageSize = static_cast<std::uintmax_t>(QueryInteger(look, "PRAGMA page_size"));
  if (pageSize == 0 || size % pageSize != 0) return false;
  struct stat wal {};
  const bool walHoldsPages = stat((look.path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
  if (walHoldsPages) return true;
  return static_cast<std::uintmax_t>(QueryInteger(look, "PRAGMA page_count")) * pageSize == size;
}

std::optional<std::string> QuickCheckFinding(const Database& look) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(look.handle.get(), "PRAGMA quick_check(1)", -1, &raw, nullptr);
  const Statement check(raw);
  if (prepared != SQLITE_OK) return std::string(sqlite3_errmsg(look.handle.get()));
  const int result = sqlite3_step(raw);
  if (result != SQLITE_ROW) return std::string(sqlite3_errmsg(look.handle.get()));
  std::string finding = ColumnText(raw, 0);
  if (finding == "ok") return std::nullopt;
  return finding;
}

}  // namespace dxtally::history::store
