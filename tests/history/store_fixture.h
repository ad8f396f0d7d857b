#pragma once

// A real store in a temporary directory, and spots to put in it.

#include <cstdint>
#include <string>
#include <vector>

#include "history/store/open_store.h"
#include "history/store/writer.h"
#include "history/temp_dir.h"

namespace dxtally::testing {

// 2025-12-15T00:00Z, a Monday.
inline constexpr std::int64_t kDay0 = 1765756800;

// A person's spot classified as the plans would: on 20 m CW unless told.
history::store::StoredSpot MakeSpot(std::int64_t time, double frequency, std::string dx, std::string spotter,
                                    const std::string& band = "20m", const std::string& mode = "CW");

// A batch of `spots` from `path` that ends its read at `position`, to
// commit at once.
struct SpotBatch {
  history::store::Batch batch;
  std::vector<history::store::StoredSpot> spots;
};
SpotBatch MakeBatch(std::string path, std::vector<history::store::StoredSpot> spots, std::uint64_t position = 0);

// Adds the spots one by one, as an import does, and commits them.
void Commit(const history::store::Database& db, history::store::Import& import, SpotBatch& batch);

// The single integer a query gives.
std::int64_t Count(const history::store::Database& db, const std::string& sql);

struct StoreFixture {
  TempDir dir;
  std::string path = dir.Path("history.sqlite");
  history::store::Database db = history::store::OpenStore(path, history::store::Access::kWrite);
};

}  // namespace dxtally::testing
