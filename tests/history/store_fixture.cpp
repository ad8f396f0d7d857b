#include "history/store_fixture.h"

#include <utility>

namespace dxtally::testing {

history::store::StoredSpot MakeSpot(std::int64_t time, double frequency, std::string dx, std::string spotter,
                                    std::string band, std::string mode) {
  history::store::StoredSpot spot;
  spot.time = time;
  spot.frequency = frequency;
  spot.dx = std::move(dx);
  spot.spotter = std::move(spotter);
  spot.legacyBand = band == "out" ? "out" : band;
  spot.legacyMode = mode;
  spot.band = std::move(band);
  spot.mode = std::move(mode);
  return spot;
}

history::store::Batch MakeBatch(std::string path, std::vector<history::store::StoredSpot> spots,
                                std::uint64_t position) {
  history::store::Batch batch;
  batch.path = std::move(path);
  batch.linesRead = static_cast<std::int64_t>(spots.size());
  batch.spots = std::move(spots);
  batch.firstOfFile = true;
  batch.position = position;
  batch.size = position;
  return batch;
}

std::int64_t Count(const history::store::Database& db, const std::string& sql) {
  return history::store::QueryInteger(db, sql);
}

}  // namespace dxtally::testing
