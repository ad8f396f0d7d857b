#include "stats/band_plan.h"

namespace dxtally::stats {

const BandPlanEntry* FindBandPlanEntry(double frequency) {
  for (const BandPlanEntry& entry : kBandPlan) {
    if (entry.low <= frequency && frequency <= entry.high) return &entry;
  }
  return nullptr;
}

}  // namespace dxtally::stats
