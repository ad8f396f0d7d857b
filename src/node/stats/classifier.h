#pragma once

#include "base/node_band_plan.h"
#include "stats/counter_table.h"

namespace dxtally::stats {

// Counts one spot and says where it belongs: on the first band-plan row that
// holds `frequency`, that row's mode and its band's total rise by one and the
// row is returned; with no such row the spot is unprocessed, its count rises
// and the result is nullptr (the caller then dumps the record). Throws
// DosError{6} on a counter overflow.
const base::BandPlanEntry* ClassifySpot(BandTally& tally, double frequency);

}  // namespace dxtally::stats
