/*
 * Checks the planning of a source's next read with made-up rows and file states, so no file or
 * store is opened. One table of cases covers rows without a tail, another rows with one, plain and
 * compressed; the node database has its own test because it is noted at its end instead of reread.
 * PlanOtherFile is also called directly, as a read does on finding other bytes before its
 * position.
 */
#include "history/store/source_state.h"

#include <gtest/gtest.h>

namespace dxtally::history::store {
namespace {

// The copy shares the volume and differs in file id alone, which is enough to make the identities
// unequal.
constexpr FileIdentity kFile{8, 1200};
constexpr FileIdentity kCopy{8, 1300};

SourceNow Now(std::string_view firstBytes, std::uint64_t size, FileIdentity identity = kFile, bool compressed = false) {
  return SourceNow{firstBytes, size, compressed, identity};
}

// A row noted before tails were: its first bytes decide, as they did.
TEST(PlanRead, ARowWithoutATailIsToldApartByItsFirstBytes) {
  // The empty string is the tail. With a position above 0 it sends PlanRead to the fingerprint
  // comparison.
  const SourceRecord noted{1, SourceFormat::kDxSpider, "14074.0^K1ABC", 500, 480, 12, "state", "", kFile};
  struct Case {
    const char* name;
    std::string firstBytes;
    std::uint64_t size;
    std::uint64_t position;
    std::uint64_t line;
    Start start;
    bool known;
  };
  // Each rewritten case fails a different condition. "7074.0" is no match for the prefix, 7 bytes
  // cannot hold the 13-byte fingerprint, and a size of 300 ends before position 480 although its
  // first bytes match. A size of 490 is below the noted 500 but past 480, so it passes.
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
        PlanRead(c.known ? std::optional(noted) : std::nullopt, SourceFormat::kDxSpider, Now(c.firstBytes, c.size));
    EXPECT_EQ(plan.start, c.start);
    EXPECT_EQ(plan.position, c.position);
    EXPECT_EQ(plan.line, c.line);
    // The parser state goes along only when reading resumes at the noted position; a read from the
    // start must begin with none.
    EXPECT_EQ(plan.state, c.start == Start::kGrown || c.start == Start::kUnchanged ? "state" : "");
    EXPECT_FALSE(plan.before.has_value());
  }
}

// A row with a tail: the bytes before its position are what the read checks,
// whatever the first bytes; the identity only spares a compressed file a
// decompression.
TEST(PlanRead, TheBytesBeforeThePositionAreCheckedWhateverTheFirstBytesAndIdentity) {
  const std::string banner = "Welcome to the node\n";
  const SourceRecord noted{1, SourceFormat::kTelnet, banner, 500, 480, 12, "state", "the tail", kFile};
  struct Case {
    const char* name;
    SourceNow now;
    Start start;
    std::uint64_t position;
    bool checked;
  };
  // A plain file of 479 bytes is one short of position 480, so it is another file without any
  // check. The compressed one of 400 bytes is not, since its position counts decompressed bytes.
  // Only a compressed file with both identity and size unchanged goes without a check.
  const Case cases[] = {
      {"as last read", Now(banner, 500), Start::kUnchanged, 480, true},
      {"grown", Now(banner, 900), Start::kGrown, 480, true},
      {"the same banner, a new identity (a copy)", Now(banner, 900, kCopy), Start::kGrown, 480, true},
      {"other first bytes, same tail", Now("something else", 900), Start::kGrown, 480, true},
      {"shorter than the position", Now(banner, 479), Start::kRewritten, 0, false},
      {"compressed, same identity and size", Now("\x1f\x8b", 500, kFile, true), Start::kUnchanged, 480, false},
      {"compressed, a copy", Now("\x1f\x8b", 500, kCopy, true), Start::kGrown, 480, true},
      {"compressed, other size", Now("\x1f\x8b", 400, kFile, true), Start::kGrown, 480, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadPlan plan = PlanRead(noted, SourceFormat::kTelnet, c.now);
    EXPECT_EQ(plan.start, c.start);
    EXPECT_EQ(plan.position, c.position);
    EXPECT_EQ(plan.before.has_value(), c.checked);
    // The plan hands on the noted tail together with the state and line, which are valid only if
    // the read finds that tail.
    if (c.checked) {
      EXPECT_EQ(*plan.before, "the tail");
      EXPECT_EQ(plan.state, "state");
      EXPECT_EQ(plan.line, 12u);
    }
  }
  EXPECT_EQ(PlanOtherFile(SourceFormat::kTelnet, 900).start, Start::kRewritten);
  EXPECT_EQ(PlanOtherFile(SourceFormat::kTelnet, 900).position, 0u);
}

TEST(PlanRead, NotesANodeDatabaseAtItsLastWholeRecordInsteadOfReadingItsBacklog) {
  const std::string first(kNodeRecordSize, 'r');
  // Forty records are 3440 bytes. The 10 bytes added below stand for a record still being written,
  // and the position must leave them out.
  constexpr std::uint64_t kForty = kNodeRecordSize * 40;
  EXPECT_EQ(PlanRead(std::nullopt, SourceFormat::kNodeDatabase, Now(first, kForty + 10)).start, Start::kNoted);
  EXPECT_EQ(PlanRead(std::nullopt, SourceFormat::kNodeDatabase, Now(first, kForty + 10)).position, kForty);
  // One record serves as both fingerprint and tail; the tail must not be empty, or the first bytes
  // would decide.
  const SourceRecord noted{1, SourceFormat::kNodeDatabase, first, kForty, kForty, 0, {}, first, kFile};
  // Reading goes on from 3440 of 3612 bytes, so just the two added records are read.
  const ReadPlan grown = PlanRead(noted, SourceFormat::kNodeDatabase, Now(first, kNodeRecordSize * 42));
  EXPECT_EQ(grown.start, Start::kGrown);
  EXPECT_EQ(grown.position, kForty);
  // 860 bytes end before position 3440, so the file counts as another and is noted at its new end.
  const ReadPlan shrunk = PlanRead(noted, SourceFormat::kNodeDatabase, Now(first, kNodeRecordSize * 10));
  EXPECT_EQ(shrunk.start, Start::kNoted);
  EXPECT_EQ(shrunk.position, kNodeRecordSize * 10);
  // Found to be another file by its tail: noted at its end too.
  EXPECT_EQ(PlanOtherFile(SourceFormat::kNodeDatabase, kNodeRecordSize * 42 + 5).start, Start::kNoted);
  EXPECT_EQ(PlanOtherFile(SourceFormat::kNodeDatabase, kNodeRecordSize * 42 + 5).position, kNodeRecordSize * 42);
}

TEST(Fingerprint, IsTheFirstKilobyte) {
  // The input is one byte over the limit, so the "b" must drop off.
  const std::string bytes = std::string(kFingerprintLength, 'a') + "b";
  EXPECT_EQ(Fingerprint(bytes), std::string(kFingerprintLength, 'a'));
  EXPECT_EQ(Fingerprint("short"), "short");
}

}  // namespace
}  // namespace dxtally::history::store
