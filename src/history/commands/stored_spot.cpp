#include "history/commands/stored_spot.h"

#include "history/plan/classify.h"

namespace dxtally::history::commands {

void FillStoredSpot(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy, store::StoredSpot& stored) {
  const plan::BandAndMode now = plan::BandAndModeOf(current, spot);
  stored.current = {&current, now.band, now.mode};
  // The skimmer rule is the same under either plan.
  stored.skimmer = plan::IsSkimmerSpot(spot);
  const plan::BandAndMode old = plan::BandAndModeOf(legacy, spot);
  stored.legacy = {&legacy, old.band, old.mode};
  stored.time = spot.time;
  stored.frequency = spot.frequency;
  stored.dx = spot.dx;
  stored.spotter = spot.spotter;
  stored.comment = spot.comment;
  stored.sourceMode = spot.sourceMode;
  stored.format = spot.format;
  stored.position = spot.position;
}

store::StoredSpot StoredSpotOf(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy) {
  store::StoredSpot stored;
  FillStoredSpot(spot, current, legacy, stored);
  return stored;
}

Spot SpotOf(const store::StoredSpot& stored) {
  Spot spot;
  spot.time = stored.time;
  spot.frequency = stored.frequency;
  spot.dx = stored.dx;
  spot.spotter = stored.spotter;
  spot.comment = stored.comment;
  spot.sourceMode = stored.sourceMode;
  spot.format = stored.format;
  spot.position = stored.position;
  return spot;
}

}  // namespace dxtally::history::commands
