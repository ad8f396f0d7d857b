// Plan files: the built-in plan's values, and the faults an operator's file
// is refused for, each with its line.

#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "history/plan/classify.h"
#include "history/plan/plan.h"

namespace dxtally::history::plan {
namespace {

// The parser allows gaps between segments, so the loop checks what it does not: that the segments
// of each built-in band cover it from edge to edge, leaving no frequency in it without a segment
// mode.
TEST(PlanFile, TheBuiltInPlanHoldsEveryBandLowToHighWithQo100Last) {
  const Plan& plan = DefaultPlan();
  EXPECT_EQ(plan.name, "2026");
  EXPECT_FALSE(plan.version.empty());
  ASSERT_EQ(plan.bands.size(), 18u);
  EXPECT_EQ(plan.bands.front().name, "2200m");
  EXPECT_EQ(plan.bands.back().name, "QO-100");
  EXPECT_EQ(plan.dials.size(), 26u);
  for (const Band& band : plan.bands) {
    // This must stop the test at once, because front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(band.segments.empty()) << band.name;
    EXPECT_EQ(band.segments.front().from, band.from) << band.name << ": segments cover the band";
    EXPECT_EQ(band.segments.back().to, band.to) << band.name;
    for (std::size_t i = 1; i < band.segments.size(); ++i) {
      // Exact comparison works because equal decimal text parses to equal doubles.
      EXPECT_EQ(band.segments[i].from, band.segments[i - 1].to) << band.name << " has a gap";
    }
  }
}

// 14080 lies between the CW end at 14070 and the SSB start at 14100, and the plan has no dials, so
// the band is found but no mode. 14350 then checks the inclusive end of the last segment.
TEST(PlanFile, AnOperatorsPlanWithAGapGivesUnknown) {
  const Plan plan = ParsePlan(
      "plan mine 3\n"
      "band 20m 14000 14350   # comments are allowed\n"
      "segment CW 14000 14070\n"
      "segment SSB 14100 14350\n",
      "mine.txt");
  Spot spot;
  spot.frequency = 14080;
  Classify(plan, spot);
  EXPECT_EQ(spot.band, 0);
  EXPECT_EQ(spot.mode, Mode::kUnknown);
  spot.frequency = 14350;
  Classify(plan, spot);
  EXPECT_EQ(spot.mode, Mode::kSsb);
}

TEST(PlanFile, FaultsNameTheirLine) {
  const struct {
    std::string text;
    std::uint64_t line;
    std::string reason;
  } cases[] = {
      {"plan a 1\nband 20m 14000 14350\nsegment CW 14000 14100\nsegment SSB 14090 14350\n", 4,
       "the segment overlaps or comes before the one above it"},
      {"plan a 1\nband 20m 14000 14350\nsegment SSB 14100 14350\nsegment CW 14000 14100\n", 4,
       "the segment overlaps or comes before the one above it"},
      {"plan a 1\nband 20m 14000 14350\nband 40m 7000 7300\n", 3, "band 40m overlaps or comes before band 20m"},
      {"plan a 1\nband 20m 14000 14350\nband 17m 14350 18168\n", 3, "band 17m overlaps or comes before band 20m"},
      {"plan a 1\nband 20m 14000 14350\nsegment CW 13990 14100\n", 3, "the segment lies outside band 20m"},
      {"plan a 1\nband 20m 14000 14350\nsegment CW 14100 14000\n", 3, "the segment ends before it starts"},
      {"plan a 1\nband 20m 14000 14350\nsegment PACTOR 14000 14100\n", 3, "'PACTOR' is not a mode"},
      {"plan a 1\nsegment CW 14000 14100\n", 2, "a segment before any band"},
      {"plan a 1\nband 20m 14000 abc\n", 2, "'abc' is not a frequency in kHz"},
      {"plan a 1\nband 20m 14000 -5\n", 2, "'-5' is not a frequency in kHz"},
      {"plan a 1\nband 20m 14000\n", 2, "expected: band NAME FROM TO"},
      {"plan a 1\nband 20m 14000 14350\ndial JT65 14076\n", 3, "a dial is FT8 or FT4"},
      {"plan a 1\nbands 20m 14000 14350\n", 2, "'bands' is not plan, band, segment or dial"},
      {"band 20m 14000 14350\n", 1, "no plan line"},
      {"plan a 1\n\n", 2, "no band"},
  };
  for (const auto& c : cases) {
    try {
      ParsePlan(c.text, "a.txt");
      // Reached only when ParsePlan did not throw; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const base::Failure& error) {
      EXPECT_EQ(error.path, "a.txt:" + std::to_string(c.line)) << c.text;
      EXPECT_EQ(error.reason, c.reason) << c.text;
    }
  }
}

}  // namespace
}  // namespace dxtally::history::plan
