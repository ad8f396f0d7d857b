#include "history/store/source_state.h"

#include <gtest/gtest.h>

namespace dxtally::history::store {
namespace {

TEST(PlanRead, TellsNewGrownUnchangedAndRewrittenFilesApart) {
  const SourceRecord noted{1, SourceFormat::kDxSpider, "14074.0^K1ABC", 500, 480, 12, "state"};
  struct Case {
    const char* name;
    bool known;
    std::string firstBytes;
    std::uint64_t size;
    Start start;
    std::uint64_t position;
    std::uint64_t line;
  };
  const Case cases[] = {
      {"never read", false, "14074.0^K1ABC", 500, Start::kNew, 0, 0},
      {"as last read", true, "14074.0^K1ABC^more", 500, Start::kUnchanged, 480, 12},
      {"grown", true, "14074.0^K1ABC^more", 900, Start::kGrown, 480, 12},
      {"grown by a partial line only", true, "14074.0^K1ABC", 490, Start::kGrown, 480, 12},
      {"other first bytes", true, "7074.0^DL1XYZ", 900, Start::kRewritten, 0, 0},
      {"shorter than the fingerprint", true, "14074.0", 7, Start::kRewritten, 0, 0},
      {"shorter than the position", true, "14074.0^K1ABC^x", 300, Start::kRewritten, 0, 0},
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
  const std::string first(86, 'r');
  EXPECT_EQ(PlanRead(std::nullopt, SourceFormat::kNodeDatabase, first, 86 * 40 + 10).start, Start::kNoted);
  EXPECT_EQ(PlanRead(std::nullopt, SourceFormat::kNodeDatabase, first, 86 * 40 + 10).position, 86u * 40);
  const SourceRecord noted{1, SourceFormat::kNodeDatabase, first, 86 * 40, 86 * 40, 0, {}};
  const ReadPlan grown = PlanRead(noted, SourceFormat::kNodeDatabase, first, 86 * 42);
  EXPECT_EQ(grown.start, Start::kGrown);
  EXPECT_EQ(grown.position, 86u * 40);
  const ReadPlan shrunk = PlanRead(noted, SourceFormat::kNodeDatabase, first, 86 * 10);
  EXPECT_EQ(shrunk.start, Start::kNoted);
  EXPECT_EQ(shrunk.position, 86u * 10);
}

TEST(Fingerprint, IsTheFirstKilobyte) {
  const std::string bytes = std::string(kFingerprintLength, 'a') + "b";
  EXPECT_EQ(Fingerprint(bytes), std::string(kFingerprintLength, 'a'));
  EXPECT_EQ(Fingerprint("short"), "short");
}

}  // namespace
}  // namespace dxtally::history::store
