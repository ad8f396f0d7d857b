/*
 * Tells whether a store's files belong together and whether the store is damaged.
 * RefuseForeignCompanions needs only the path and throws; the other two checks query an open
 * connection and return what they find, leaving the caller to decide. The size check asks for a
 * few numbers, while the quick check walks the whole store.
 */
#include "history/store/store_checks.h"

#include "host/path_status.h"

namespace dxtally::history::store {

void RefuseForeignCompanions(const std::string& path) {
  const host::PathStatus owner = host::StatusOfPath(path);
  // Without a store file there is no owner to compare with.
  if (owner.kind != host::PathStatus::Kind::kFile) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string companion = path + suffix;
    // The link itself, where it is one: whoever made it put it there.
    const host::PathStatus file = host::StatusOfPath(companion, false);
    if (file.kind == host::PathStatus::Kind::kMissing || file.kind == host::PathStatus::Kind::kNotAllowed) continue;
    // Both must differ: a companion of another user but the store's group passes.
    if (file.user != owner.user && file.group != owner.group) {
      throw base::Failure{companion,
                          "neither the store's owner nor its group owns it, so it is not the store's (another store's, "
                          "left beside it?); the store was left as it is"};
    }
  }
}

std::optional<SizeMisfit> MisfitOf(const Database& look, std::uintmax_t size) {
  const auto pageSize = static_cast<std::uintmax_t>(QueryInteger(look, "PRAGMA page_size"));
  const std::string bytes = std::to_string(size) + " bytes";
  // The zero test comes first, as the remainder of a division by zero is undefined.
  if (pageSize == 0 || size % pageSize != 0) {
    // SQLite writes whole pages only: the file was cut short (or grown).
    return SizeMisfit{bytes + ", not a whole number of " + std::to_string(pageSize) + "-byte pages", true};
  }
  const host::PathStatus wal = host::StatusOfPath(look.path + "-wal");
  const bool walHoldsPages = wal.kind == host::PathStatus::Kind::kFile && wal.size > 0;
  // Pages still in the -wal may be counted in page_count before they reach the file, so the two
  // sizes can rightly differ.
  if (walHoldsPages) return std::nullopt;
  const auto pages = static_cast<std::uintmax_t>(QueryInteger(look, "PRAGMA page_count"));
  if (pages * pageSize == size) return std::nullopt;
  return SizeMisfit{bytes + " for " + std::to_string(pages) + " pages", false};
}

std::optional<std::string> QuickCheckFinding(const Database& look) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(look.handle.get(), "PRAGMA quick_check(1)", -1, &raw, nullptr);
  const Statement check(raw);
  if (prepared != SQLITE_OK) return std::string(sqlite3_errmsg(look.handle.get()));
  const int result = sqlite3_step(raw);
  // A check that cannot run is itself a finding, told by SQLite's error text.
  if (result != SQLITE_ROW) return std::string(sqlite3_errmsg(look.handle.get()));
  std::string finding = ColumnText(raw, 0);
  if (finding == "ok") return std::nullopt;
  // One line: without the name of the schema it found it in.
  constexpr std::string_view kSchemaLine = "*** in database main ***\n";
  if (finding.starts_with(kSchemaLine)) finding.erase(0, kSchemaLine.size());
  for (char& c : finding)
    if (c == '\n' || c == '\r') c = ' ';
  return finding;
}

}  // namespace dxtally::history::store
