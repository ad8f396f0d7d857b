#include "stats/classifier.h"

#include "base/int16.h"

namespace dxtally::stats {

const BandPlanEntry* ClassifySpot(BandTally& tally, double frequency) {
  const BandPlanEntry* entry = FindBandPlanEntry(frequency);
  if (entry == nullptr) {
    tally.unprocessedCount = base::Add16(tally.unprocessedCount, 1);
    return nullptr;
  }
  std::int16_t& modeCount = tally.counters[entry->mode][entry->band];
  modeCount = base::Add16(modeCount, 1);
  std::int16_t& total = tally.counters[kTotal][entry->band];
  total = base::Add16(total, 1);
  return entry;
}

}  // namespace dxtally::stats
