#include "history/commands/stored_spot.h"

#include "history/plan/classify.h"

namespace dxtally::history::commands {

store::StoredSpot StoredSpotOf(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy) {
  Spot classified = spot;
  store::StoredSpot stored;
  plan::Classify(current, classified);
  stored.current = {&current, classified.band, classified.mode};
  stored.skimmer = classified.skimmer;
  plan::Classify(legacy, classified);
  stored.legacy = {&legacy, classified.band, classified.mode};
  stored.time = spot.time;
  stored.frequency = spot.frequency;
  stored.dx = std::move(classified.dx);
  stored.spotter = std::move(classified.spotter);
  stored.comment = std::move(classified.comment);
  stored.sourceMode = std::move(classified.sourceMode);
  stored.format = spot.format;
  stored.position = spot.position;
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
