#include "history/store/source_state.h"

#include <gtest/gtest.h>

namespace dxtally::history::store {
namespace {

TEST(PlanRead, TellsNewGrownUnchangedAndRewrittenFilesApart) {
  const SourceRecord noted{1, SourceFormat::kDxSpider, "14074.0^K1ABC", 500, 480, 12, "state"};
  struct Case {
    const char* name;
    std::string firstBytes;
    std::uint64_t size;
    std::uint64_t position;
    std::uint64_t line;
    Start start;
    bool known;
  };
  const Case cases[] = {
      {"never read", "14074.0^K1ABC", 500, 0, 0, Start::kNew, false},
      {"as last read", "14074.0^K1ABC^more", 500, 480, 12, Start::kUnchanged, true},
      {"grown", "14074.0^K1ABC^more", 900, 480, 12, Start::kGrown, true},
      {"grown by a partial line only", "14074.0^K1ABC", 490, 480, 12, Start::kGrown, true},
      {"other first bytes", "7074.0^DL1XYZ", 900, 0, 0, Start::kRewritten, true},
      {"shorter than the fingerprint", "14074.0", 7, 0, 0, Start::kRewritten, true},
      {"shorter than the position", "14074.0^K1ABC^x", 300, 0, 0, Start::kRewritten, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadPlan plan =
        PlanRead(c.known ? std::optional(noted) : std::nullopt, SourceFormat::kDxSpider, c.firstBytes, c.size);
    EXPECT_EQ(plan.start, c.start);
    EXPECT_EQ(plan.position, c.position);
    EXPECT_EQ(plan.line, c.line);
    EXPECT_EQ(plan.state, c.start == Start::kGrown || c.start == Start::kUnchanged ? "state" : "");
  }
}

TEST(PlanRead, NotesANodeDatabaseAtItsLastWholeRecordInsteadOfReadingItsBacklog) {
  const std::string first(kNodeRecordSize, 'r');
  constexpr std::uint64_t kForty = kNodeRecordSize * 40;
  EXPECT_EQ(PlanRead(std::nullopt, SourceFormat::kNodeDatabase, first, kForty + 10).start, Start::kNoted);
  EXPECT_EQ(PlanRead(std::nullopt, SourceFormat::kNodeDatabase, first, kForty + 10).position, kForty);
  const SourceRecord noted{1, SourceFormat::kNodeDatabase, first, kForty, kForty, 0, {}};
  const ReadPlan grown = PlanRead(noted, SourceFormat::kNodeDatabase, first, kNodeRecordSize * 42);
  EXPECT_EQ(grown.start, Start::kGrown);
  EXPECT_EQ(grown.position, kForty);
  const ReadPlan shrunk = PlanRead(noted, SourceFormat::kNodeDatabase, first, kNodeRecordSize * 10);
  EXPECT_EQ(shrunk.start, Start::kNoted);
  EXPECT_EQ(shrunk.position, kNodeRecordSize * 10);
}

TEST(Fingerprint, IsTheFirstKilobyte) {
  const std::string bytes = std::string(kFingerprintLength, 'a') + "b";
  EXPECT_EQ(Fingerprint(bytes), std::string(kFingerprintLength, 'a'));
  EXPECT_EQ(Fingerprint("short"), "short");
}

}  // namespace
}  // namespace dxtally::history::store
