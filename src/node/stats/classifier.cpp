/*
 * Finds the band-plan row for a frequency and raises the matching counters through Add16.
 */
#include "stats/classifier.h"

#include "base/int16.h"

namespace dxtally::stats {

const base::BandPlanEntry* ClassifySpot(BandTally& tally, double frequency) {
  const base::BandPlanEntry* entry = base::FindBandPlanEntry(frequency);
  if (entry == nullptr) {
    tally.unprocessedCount = base::Add16(tally.unprocessedCount, 1);
    return nullptr;
  }
  std::int16_t& modeCount = tally.counters[entry->mode][entry->band];
  modeCount = base::Add16(modeCount, 1);
  // Raised after the mode cell, so an overflow here throws with the mode count already stored.
  std::int16_t& total = tally.counters[base::kTotal][entry->band];
  total = base::Add16(total, 1);
  return entry;
}

}  // namespace dxtally::stats
