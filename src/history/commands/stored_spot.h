#pragma once

// A read spot as the store keeps it: classified under the 2026 plan and the
// legacy plan at once.

#include "history/plan/plan.h"
#include "history/spot/spot.h"
#include "history/store/text_ids.h"
#include "history/store/writer.h"

namespace dxtally::history::commands {

// `current` gives band, mode and the skimmer rule; `legacy` legacy_band and
// legacy_mode.
store::StoredSpot StoredSpotOf(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy);

// The same into `stored`, whose strings keep their room from one spot to the
// next.
void FillStoredSpot(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy, store::StoredSpot& stored);

// The facts of the comments met (plan::CommentFacts, packed as the id of
// the comment's text): spotters and skimmers repeat a few thousand comments
// a day, each read once.
struct CommentMemo {
  store::TextIds facts;
};

// FillStoredSpot, reading each comment once for `memo`.
void FillStoredSpot(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy, CommentMemo& memo,
                    store::StoredSpot& stored);

// The spot a stored one was made from, so that a new plan version can
// classify it again.
Spot SpotOf(const store::StoredSpot& stored);

}  // namespace dxtally::history::commands
