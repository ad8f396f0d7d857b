/*
 * Checks that filling stored spots through a shared CommentMemo gives the same classes as
 * plan::Classify gives to a fresh copy of the spot. Classify is the yardstick, so no expected band
 * or mode is written out here. The cases repeat comments while changing frequency, call, spotter
 * or source mode, which would show a memo that kept more than the comment's own facts.
 */
#include "history/commands/stored_spot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/plan/classify.h"
#include "history/plan/plan.h"

namespace dxtally::history::commands {
namespace {

struct SpotCase {
  double frequency;
  std::string comment;
  std::string dx;
  std::string spotter;
  std::string sourceMode;
};

// Spots whose comments decide their mode or their skimmer rule, and spots
// whose other fields do where their comment says the same: a comment read
// once for many spots must class each as Classify does.
TEST(FillStoredSpot, ClassesEverySpotAsClassifyDoesWhenItsCommentWasReadBefore) {
  const std::vector<SpotCase> cases = {
      {14025, "CW 12 dB 25 WPM CQ", "K1ABC", "DL1XYZ", ""},
      {14074, "CW 12 dB 25 WPM CQ", "K1ABC", "DL1XYZ", ""},
      {14074, "CW 12 dB 25 WPM CQ", "K1ABC", "DL1XYZ", "FT8"},
      {14074, "CW 12 dB 25 WPM CQ", "K1ABC/B", "DL1XYZ", ""},
      {14074, "", "K1ABC", "DL1XYZ", ""},
      {14025, "", "K1ABC", "DL1XYZ-#", ""},
      {14200, "up 5", "K1ABC", "DL1XYZ", ""},
      {14200, "up 5", "K1ABC", "DL1XYZ", "RTTY"},
      {14025, "ncdxf rotation", "4U1UN", "DL1XYZ", ""},
      {14025, "CW beacon", "K1ABC", "DL1XYZ", ""},
      {14074, "FT8 -4dB from JO74", "K1ABC", "DL1XYZ", ""},
      {7074, "FT8 -4dB from JO74", "K1ABC", "DL1XYZ", ""},
      {14025, "22 WPM", "K1ABC", "DL1XYZ", ""},
      {14025, "12 dB", "K1ABC", "DL1XYZ", ""},
      {99999, "CW 12 dB 25 WPM CQ", "K1ABC", "DL1XYZ", ""},
  };
  const plan::Plan& current = plan::DefaultPlan();
  const plan::Plan& legacy = plan::LegacyPlan();
  // Both live through all the cases on purpose: the memo to be shared, `stored` to show anything
  // left over from the spot before.
  CommentMemo memo;
  store::StoredSpot stored;
  // In the first pass a comment is read where it first occurs and found in the memo after that, as
  // "CW 12 dB 25 WPM CQ" is for four later cases. In the second pass every comment is found, even
  // those that occur in one case only.
  for (int pass = 0; pass < 2; ++pass) {
    for (const SpotCase& c : cases) {
      SCOPED_TRACE(std::to_string(c.frequency) + " " + c.comment + " " + c.dx + " " + c.spotter + " " + c.sourceMode +
                   " pass " + std::to_string(pass));
      Spot spot;
      spot.time = 1765756800;
      spot.frequency = c.frequency;
      spot.comment = c.comment;
      spot.dx = c.dx;
      spot.spotter = c.spotter;
      spot.sourceMode = c.sourceMode;
      FillStoredSpot(spot, current, legacy, memo, stored);
      // Classify writes its result into the spot, so each plan gets a copy of its own.
      Spot now = spot;
      plan::Classify(current, now);
      Spot old = spot;
      plan::Classify(legacy, old);
      EXPECT_EQ(stored.current.band, now.band);
      EXPECT_EQ(stored.current.mode, now.mode);
      EXPECT_EQ(stored.skimmer, now.skimmer);
      EXPECT_EQ(stored.legacy.band, old.band);
      EXPECT_EQ(stored.legacy.mode, old.mode);
      // An empty comment after a longer one must come out empty, not as the text `stored` held
      // before.
      EXPECT_EQ(stored.comment, c.comment);
      EXPECT_EQ(stored.dx, c.dx);
    }
  }
}

}  // namespace
}  // namespace dxtally::history::commands
