// Band and mode by the 2026 plan's rules in their order, the skimmer rule,
// and the legacy plan's first matching row.

#include "history/plan/classify.h"

#include <gtest/gtest.h>

#include <string>

namespace dxtally::history::plan {
namespace {

// The defaults describe a spot whose text says nothing about its mode or origin: an empty comment,
// a call without /B and a spotter without the -# ending. A test then sets only what it checks.
Spot MakeSpot(double frequency, std::string comment = "", std::string dx = "K1ABC", std::string spotter = "N0CALL") {
  Spot spot;
  spot.frequency = frequency;
  spot.comment = std::move(comment);
  spot.dx = std::move(dx);
  spot.spotter = std::move(spotter);
  return spot;
}

// Band and mode are compared as output names; "out" and "-" stand for a spot in no band.
struct Expected {
  double frequency;
  const char* band;
  const char* mode;
};

// Frequencies on both sides of an edge show which side owns it. 137.8 is the closed top of 2200m
// and 137.9 is out; 1837.9 is still CW while 1838 starts DIGI; 2000 stays in the last segment of
// 160m. With no comment and a plain call, dial and segment decide.
TEST(Classify2026, BandEdgesAndSegmentBoundaries) {
  const Expected cases[] = {
      {135.6, "out", "-"},
      {135.7, "2200m", "CW"},
      {136.0, "2200m", "DIGI"},
      {137.8, "2200m", "DIGI"},
      {137.9, "out", "-"},
      {1799.9, "out", "-"},
      {1800, "160m", "CW"},
      {1837.9, "160m", "CW"},
      {1838, "160m", "DIGI"},
      {1843, "160m", "SSB"},
      {2000, "160m", "SSB"},
      {2000.1, "out", "-"},
      {3569.9, "80m", "CW"},
      {3570, "80m", "DIGI"},
      {3600, "80m", "SSB"},
      {5354, "60m", "SSB"},
      {7039.9, "40m", "CW"},
      {7060, "40m", "SSB"},
      {7300, "40m", "SSB"},
      {14099, "20m", "BEACON"},
      {14100.9, "20m", "BEACON"},
      {14101, "20m", "DIGI"},
      {14112, "20m", "SSB"},
      {14069.9, "20m", "CW"},
      {14350, "20m", "SSB"},
      {29300, "10m", "SAT"},
      {29700, "10m", "FM"},
      {50000, "6m", "BEACON"},
      {54000, "6m", "FM"},
      {145800, "2m", "SAT"},
      {146000, "2m", "FM"},
      {148000.1, "out", "-"},
      {1296000, "23cm", "CW"},
      {10489500, "QO-100", "SAT"},
      {10490000, "QO-100", "SAT"},
      {1871100.0, "out", "-"},
      {5000000, "out", "-"},
      // FT8 and FT4 dials: dial <= f < dial + 3, the higher dial winning.
      {14074, "20m", "FT8"},
      {14076.9, "20m", "FT8"},
      {14077, "20m", "DIGI"},
      {14073.9, "20m", "DIGI"},
      {7047.5, "40m", "FT4"},
      {7050.4, "40m", "FT4"},
      {7047.4, "40m", "DIGI"},
      {3573, "80m", "FT8"},
      {3575, "80m", "FT4"},
      {3575.9, "80m", "FT4"},
      {50313, "6m", "FT8"},
      {50318, "6m", "FT4"},
      {50320.9, "6m", "FT4"},
      {50323, "6m", "FT8"},
      {1840, "160m", "FT8"},
      {28180, "10m", "FT4"},
  };
  for (const Expected& c : cases) {
    Spot spot = MakeSpot(c.frequency);
    Classify(DefaultPlan(), spot);
    // The name is looked up in the same plan that classified the spot, because the index means
    // nothing in another plan.
    EXPECT_EQ(BandName(DefaultPlan(), spot.band), c.band) << c.frequency;
    EXPECT_EQ(spot.mode == Mode::kNone ? std::string("-") : std::string(ModeName(spot.mode)), c.mode) << c.frequency;
  }
}

// Rows with conflicting signals show which rule wins: FT8 in the comment loses to CW from the
// source. 14025 lies in a CW segment and 14200 in an SSB one, so CW at 14025 for "BEACONS", "CWT"
// or "FT8/FT4" means that no word matched and the segment answered.
TEST(Classify2026, TheFirstRuleThatGivesAModeWins) {
  const struct {
    double frequency;
    const char* comment;
    const char* dx;
    const char* sourceMode;
    const char* mode;
  } cases[] = {
      // 1: the source's own mode comes before everything.
      {14025, "FT8", "K1ABC", "CW", "CW"},
      {14025, "", "K1ABC/B", "RTTY", "RTTY"},
      {14074, "", "K1ABC", "BEACON", "BEACON"},
      {14025, "", "K1ABC", "PSK31", "DIGI"},
      {14025, "", "K1ABC", "FT4", "FT4"},
      // 2: a beacon, by the call or a word of the comment.
      {14074, "FT8", "K1ABC/B", "", "BEACON"},
      {14025, "ncdxf rotation", "4U1UN", "", "BEACON"},
      {14025, "CW beacon", "K1ABC", "", "BEACON"},
      {14025, "BEACONS", "K1ABC", "", "CW"},
      {14025, "", "K1ABC/BB", "", "CW"},
      // 3: the first mode word, any case, words split at anything but
      // letters, digits and '/'.
      {14025, "ft8 -11dB from JO56", "K1ABC", "", "FT8"},
      {14200, "tnx ssb, then CW", "K1ABC", "", "SSB"},
      {14025, "73 Tnx FT2", "K1ABC", "", "DIGI"},
      {14025, "up5 F/H", "K1ABC", "", "FT8"},
      {14025, "FT8/FT4", "K1ABC", "", "CW"},
      {14025, "QO100 via", "K1ABC", "", "SAT"},
      {14025, "js8call", "K1ABC", "", "DIGI"},
      {14200, "usb", "K1ABC", "", "SSB"},
      {14025, "CWT", "K1ABC", "", "CW"},
      {14200, "(rtty)", "K1ABC", "", "RTTY"},
      {14200, "FM-ish", "K1ABC", "", "FM"},
      // 4 and 5: with no word, the dial, then the segment.
      {14075, "cq dx", "K1ABC", "", "FT8"},
      {14250, "cq dx", "K1ABC", "", "SSB"},
  };
  for (const auto& c : cases) {
    Spot spot = MakeSpot(c.frequency, c.comment, c.dx);
    // Set here because MakeSpot has no parameter for it; an empty text makes the source rule give
    // way to the next one.
    spot.sourceMode = c.sourceMode;
    Classify(DefaultPlan(), spot);
    EXPECT_EQ(ModeName(spot.mode), c.mode) << c.frequency << " '" << c.comment << "' " << c.dx;
  }
}

// A comment marks a skimmer only with both a report and a speed, each a number with no letter or
// digit touching the measure. "FT8 -11dB from JO56" has just the report; in "x14dB", "14dBm" and
// "K12 WPM" a letter touches it, so that half does not count.
TEST(Classify, SkimmerOrPerson) {
  const struct {
    const char* spotter;
    const char* comment;
    SourceFormat format;
    bool skimmer;
  } cases[] = {
      {"DF2CK-#", "", SourceFormat::kTelnet, true},
      {"NU4F-2-#", "", SourceFormat::kDxSpider, true},
      {"N0CALL", "", SourceFormat::kRbn, true},
      {"N0CALL", "CW    20 dB  16 WPM  CQ", SourceFormat::kTelnet, true},
      {"N0CALL", "14dB 12 wpm", SourceFormat::kDxSpider, true},
      {"N0CALL", "RTTY 5 db 45 BPS", SourceFormat::kDxSpider, true},
      {"N0CALL", "FT8 -11dB from JO56", SourceFormat::kDxSpider, false},
      {"N0CALL", "12 wpm", SourceFormat::kDxSpider, false},
      {"N0CALL", "x14dB 12 WPM", SourceFormat::kDxSpider, false},
      {"N0CALL", "14dBm 12 WPM", SourceFormat::kDxSpider, false},
      {"N0CALL", "14 dB 12WPMs", SourceFormat::kDxSpider, false},
      {"N0CALL", "14 dB K12 WPM", SourceFormat::kDxSpider, false},
      {"N0CALL", "14 dB 12WPM", SourceFormat::kDxSpider, true},
      {"N0CALL#", "", SourceFormat::kDxSpider, false},
  };
  for (const auto& c : cases) {
    Spot spot = MakeSpot(14025, c.comment, "K1ABC", c.spotter);
    spot.format = c.format;
    Classify(DefaultPlan(), spot);
    EXPECT_EQ(spot.skimmer, c.skimmer) << c.spotter << " '" << c.comment << "'";
    // The flag is worked out without looking at the plan, so a plan of table rows must give the
    // same answer.
    Classify(LegacyPlan(), spot);
    EXPECT_EQ(spot.skimmer, c.skimmer) << "legacy: " << c.spotter << " '" << c.comment << "'";
  }
}

// 144350.0 still belongs to an SSB row and 144350.1 to an FM one. No row holds 28100.05 or 1839.2,
// so they are out, even though both have rows of their band nearby. 135.7 is out too, though the
// 2026 plan puts it in 2200m.
TEST(ClassifyLegacy, TheFirstRowOfTheNodeTableDecidesAndNoRuleApplies) {
  const Expected cases[] = {
      {144349.9, "2m", "SSB"}, {144350.0, "2m", "SSB"}, {144350.1, "2m", "FM"}, {50150, "6m", "CW"},
      {50199.95, "6m", "SSB"}, {28100.05, "out", "-"},  {14074, "20m", "CW"},   {14080, "20m", "RTTY"},
      {1838, "160m", "CW"},    {1839.2, "out", "-"},    {1850, "160m", "SSB"},  {432000, "70cm", "SSB"},
      {7100, "40m", "SSB"},    {7100.1, "out", "-"},    {135.7, "out", "-"},    {29700, "10m", "FM"},
  };
  for (const Expected& c : cases) {
    // The comment names FT8 and a beacon and the call ends in /B, so a comment or call rule that
    // ran here would show up as BEACON instead of the row's mode.
    Spot spot = MakeSpot(c.frequency, "FT8 beacon", "K1ABC/B");
    Classify(LegacyPlan(), spot);
    EXPECT_EQ(BandName(LegacyPlan(), spot.band), c.band) << c.frequency;
    EXPECT_EQ(spot.mode == Mode::kNone ? std::string("-") : std::string(ModeName(spot.mode)), c.mode) << c.frequency;
  }
}

}  // namespace
}  // namespace dxtally::history::plan
