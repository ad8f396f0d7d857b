#pragma once

// How a spot gets its band, its mode and whether a machine decoded it.

#include <string_view>

#include "history/plan/plan.h"
#include "history/spot/spot.h"

namespace dxtally::history::plan {

// Sets spot.band, spot.mode and spot.skimmer. Under a plan of bands: the band
// that holds the frequency (else out, no mode), then the mode of the first of
// these rules that gives one: the source's own mode, a beacon, a mode word in
// the comment, an FT8 or FT4 dial, the band's segment; else UNKNOWN. Under the
// legacy plan: the first table row that holds the frequency, else out.
void Classify(const Plan& plan, Spot& spot);

struct BandAndMode {
  std::int16_t band = kOutOfPlan;
  Mode mode = Mode::kNone;
};

// Classify's band and mode, the spot left as it is.
BandAndMode BandAndModeOf(const Plan& plan, const Spot& spot);

// What the mode and skimmer rules read in a comment, the same for every
// spot that gives it: so found once for many spots.
struct CommentFacts {
  // A beacon word, else the comment's first mode word: `mode`.
  bool namesMode = false;
  Mode mode = Mode::kUnknown;
  // A signal report and a speed ("12 dB", "22 WPM").
  bool reportAndSpeed = false;
};

CommentFacts FactsOfComment(std::string_view comment);

// BandAndModeOf and IsSkimmerSpot with the facts of the spot's comment.
BandAndMode BandAndModeOf(const Plan& plan, const Spot& spot, const CommentFacts& facts);
bool IsSkimmerSpot(const Spot& spot, const CommentFacts& facts);

// The mode that the source's own mode text gives (the RBN's), if any.
bool ModeOfSourceMode(std::string_view sourceMode, Mode& mode);

// Whether the comment holds the word BEACON or NCDXF.
bool CommentNamesBeacon(std::string_view comment);

// The mode of the comment's first mode word, if it has one.
bool ModeOfCommentWord(std::string_view comment, Mode& mode);

// Whether a machine decoded the spot: the RBN's, a spotter call ending in
// "-#", or a comment holding both a signal report ("12 dB") and a speed
// ("22 WPM", "45 BPS").
bool IsSkimmerSpot(const Spot& spot);

}  // namespace dxtally::history::plan
