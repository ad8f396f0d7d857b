/*
 * Prepares classified spots and batches without parsing any text, and commits them through the
 * store's own writer. MakeSpot() resolves band and mode names against both plans, MakeBatch() adds
 * the file's bookkeeping, and Commit() feeds the spots to the writer before closing the batch.
 */
#include "history/store_fixture.h"

#include <utility>

namespace dxtally::testing {
namespace {

// The plan's index of a band or mode name as the plans print them.
history::plan::PlanIndex IndexOf(const history::plan::Plan& plan, std::string_view band, std::string_view mode) {
  // A band name the plan lacks leaves this kOutOfPlan. The index points to the plan, which must
  // outlive it.
  history::plan::PlanIndex index{&plan, history::kOutOfPlan, history::Mode::kNone};
  for (std::size_t i = 0; i < plan.bands.size(); ++i)
    if (plan.bands[i].name == band) index.band = static_cast<std::int16_t>(i);
  history::plan::ModeOfName(mode, index.mode);
  return index;
}

}  // namespace

history::store::StoredSpot MakeSpot(std::int64_t time, double frequency, std::string dx, std::string spotter,
                                    const std::string& band, const std::string& mode) {
  history::store::StoredSpot spot;
  spot.time = time;
  spot.frequency = frequency;
  spot.dx = std::move(dx);
  spot.spotter = std::move(spotter);
  spot.current = IndexOf(history::plan::DefaultPlan(), band, mode);
  spot.legacy = IndexOf(history::plan::LegacyPlan(), band, mode);
  return spot;
}

SpotBatch MakeBatch(std::string path, std::vector<history::store::StoredSpot> spots, std::uint64_t position) {
  SpotBatch made;
  made.batch.path = std::move(path);
  made.batch.linesRead = static_cast<std::int64_t>(spots.size());
  made.batch.firstOfFile = true;
  made.batch.position = position;
  // Size equals position, so the file counts as read to its end.
  made.batch.size = position;
  made.spots = std::move(spots);
  return made;
}

void Commit(const history::store::Database& db, history::store::Import& import, SpotBatch& batch) {
  for (const history::store::StoredSpot& spot : batch.spots) history::store::AddSpot(db, import, batch.batch, spot);
  // The spots are now with the writer; emptying the list keeps a second Commit() of this batch
  // from adding them again.
  batch.spots.clear();
  history::store::Commit(db, import, batch.batch);
}

std::int64_t Count(const history::store::Database& db, const std::string& sql) {
  return history::store::QueryInteger(db, sql);
}

}  // namespace dxtally::testing
