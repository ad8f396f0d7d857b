/*
 * Turns a spot as read into the record the store keeps, and back again. Both forms of
 * FillStoredSpot first get the facts of the spot's comment, read afresh or taken from a memo, and
 * pass them to Fill, which classifies the spot under both plans from that one reading. SpotOf
 * takes back only the fields that were read, so band, mode and skimmer have to be worked out
 * again. A stored spot is given the addresses of its plans, so they must outlive it.
 */
#include "history/commands/stored_spot.h"

#include "history/plan/classify.h"

namespace dxtally::history::commands {

namespace {

// More comments than a day's (one a spot: FT8's offsets) would be too many
// to keep.
constexpr std::size_t kCommentsRemembered = 50000;

// Bit 0 is namesMode, bit 1 reportAndSpeed, and the mode starts at bit 8. With both flags set and
// a mode of value 3 this gives 1 + 2 + 768 = 771.
std::int64_t Packed(const plan::CommentFacts& facts) {
  return (facts.namesMode ? 1 : 0) | (facts.reportAndSpeed ? 2 : 0) | static_cast<std::int64_t>(facts.mode) << 8;
}

// The braces follow the order of CommentFacts' fields, not that of the bits: 771 gives true, mode
// 3, true.
plan::CommentFacts Unpacked(std::int64_t packed) {
  return {(packed & 1) != 0, static_cast<Mode>(packed >> 8), (packed & 2) != 0};
}

plan::CommentFacts FactsOf(CommentMemo& memo, std::string_view comment) {
  const store::TextKey key = store::KeyOf(comment);
  if (const auto known = store::FindId(memo.facts, key)) return Unpacked(*known);
  // Emptied whole before the new comment is added, so the memo stays within its bound. A forgotten
  // comment costs only another reading.
  if (memo.facts.size >= kCommentsRemembered) store::Clear(memo.facts);
  const plan::CommentFacts facts = plan::FactsOfComment(comment);
  store::AddId(memo.facts, key, Packed(facts));
  return facts;
}

void Fill(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy, const plan::CommentFacts& facts,
          store::StoredSpot& stored) {
  const plan::BandAndMode now = plan::BandAndModeOf(current, spot, facts);
  stored.current = {&current, now.band, now.mode};
  // The skimmer rule is the same under either plan.
  stored.skimmer = plan::IsSkimmerSpot(spot, facts);
  const plan::BandAndMode old = plan::BandAndModeOf(legacy, spot, facts);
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

}  // namespace

void FillStoredSpot(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy, store::StoredSpot& stored) {
  Fill(spot, current, legacy, plan::FactsOfComment(spot.comment), stored);
}

void FillStoredSpot(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy, CommentMemo& memo,
                    store::StoredSpot& stored) {
  Fill(spot, current, legacy, FactsOf(memo, spot.comment), stored);
}

store::StoredSpot StoredSpotOf(const Spot& spot, const plan::Plan& current, const plan::Plan& legacy) {
  store::StoredSpot stored;
  FillStoredSpot(spot, current, legacy, stored);
  return stored;
}

// Must copy each field that Fill copies, or classifying again would start from less than was read.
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
