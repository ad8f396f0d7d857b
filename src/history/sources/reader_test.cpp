// The streaming read: lines split across pieces of any size, the offsets a
// resumed read starts at, and the counts.

#include "history/sources/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dxtally::history::sources {
namespace {

// The test lines are stamped 100 and 40 seconds before this, so the check against the clock lets
// them through.
constexpr std::int64_t kNow = 1773187300;

struct Seen {
  std::vector<Spot> spots;
  std::vector<std::uint64_t> offsets;
  std::vector<std::string> rejects;
};

// The sinks refer to `seen`, which has to outlive them. Spots are copied, as the reader reuses its
// own.
Sinks Collect(Seen& seen) {
  return {[&seen](Spot& spot, std::uint64_t offset) {
            seen.spots.push_back(spot);
            seen.offsets.push_back(offset);
          },
          [&seen](std::uint64_t line, std::string_view reason) {
            seen.rejects.push_back(std::to_string(line) + ": " + std::string(reason));
          }};
}

// One line for each outcome: a spot ended by CR LF, a line that is rejected, a blank one that is
// skipped, and a spot with two further fields.
const std::string kThreeLines =
    "14025.0^K1ABC^1773187200^one^N0CALL\r\n"
    "bad\n"
    "\n"
    "7074.0^OH2BH^1773187260^two^W1AW^1^2\n";

TEST(Reader, PiecesOfAnySizeGiveTheSameSpotsAndOffsets) {
  // Pieces of one byte break the text at every place; pieces of 36 bytes part the first line's CR
  // from its LF.
  for (std::size_t piece = 1; piece <= kThreeLines.size(); ++piece) {
    Seen seen;
    ReadOptions options{"f.dat", kNow};
    Reader reader = StartReader(SourceFormat::kDxSpider, options);
    const Sinks sinks = Collect(seen);
    for (std::size_t at = 0; at < kThreeLines.size(); at += piece) {
      Feed(reader, std::string_view(kThreeLines).substr(at, piece), sinks);
    }
    Finish(reader, sinks);
    ASSERT_EQ(seen.spots.size(), 2u) << piece;
    EXPECT_EQ(seen.spots[0].comment, "one");
    EXPECT_EQ(seen.spots[0].position, 1u);
    EXPECT_EQ(seen.spots[0].source, "f.dat");
    EXPECT_EQ(seen.spots[1].position, 4u);
    // The first line is 35 characters, a CR and an LF, so the CR counts towards the offset
    // although it is cut off before parsing.
    EXPECT_EQ(seen.offsets, (std::vector<std::uint64_t>{37, kThreeLines.size()})) << piece;
    EXPECT_EQ(seen.rejects, std::vector<std::string>{"2: missing field"});
    EXPECT_EQ(reader.state.counts.spots, 2u);
    EXPECT_EQ(reader.state.counts.rejected, 1u);
    EXPECT_EQ(reader.state.counts.skipped, 1u);
    EXPECT_EQ(reader.state.offset, kThreeLines.size());
    EXPECT_EQ(reader.state.line, 4u);
  }
}

// Finish may hand on the last spot, yet offset and line stay at the end of the first line (35
// characters and its LF), so a later read finds the same line again once it is complete.
TEST(Reader, AnUnterminatedLastLineIsReadOnlyWhenAskedAndNeverConsumed) {
  const std::string bytes = "14025.0^K1ABC^1773187200^one^N0CALL\n7074.0^OH2BH^1773187260^two^W1AW";
  for (const bool readLast : {false, true}) {
    Seen seen;
    ReadOptions options{"f.dat", kNow};
    options.readUnterminatedLast = readLast;
    Reader reader = StartReader(SourceFormat::kDxSpider, options);
    Feed(reader, bytes, Collect(seen));
    Finish(reader, Collect(seen));
    EXPECT_EQ(seen.spots.size(), readLast ? 2u : 1u);
    EXPECT_EQ(reader.state.offset, 36u) << "a resumed read starts at the unterminated line";
    EXPECT_EQ(reader.state.line, 1u);
  }
}

TEST(Reader, AResumedReadGoesOnWithTheLineNumbers) {
  const std::string first = "14025.0^K1ABC^1773187200^one^N0CALL\n";
  const std::string second = "7074.0^OH2BH^1773187260^two^W1AW\n";
  ReadOptions options{"f.dat", kNow};
  options.readUnterminatedLast = false;
  Seen seen;
  Reader reader = StartReader(SourceFormat::kDxSpider, options);
  // The ten bytes of the second line end up in `pending`, which is not part of the kept state; the
  // offset stays at 36, where that line starts.
  Feed(reader, first + second.substr(0, 10), Collect(seen));
  Finish(reader, Collect(seen));
  const ReaderState kept = reader.state;
  Reader resumed = ResumeReader(kept, options);
  // Feeding from the kept offset repeats those ten bytes, so the line is whole this time. Its
  // number, 2, and the count of two spots go on from the first reader's state.
  Feed(resumed, (first + second).substr(kept.offset), Collect(seen));
  Finish(resumed, Collect(seen));
  ASSERT_EQ(seen.spots.size(), 2u);
  EXPECT_EQ(seen.spots[1].position, 2u);
  EXPECT_EQ(seen.offsets[1], first.size() + second.size());
  EXPECT_EQ(resumed.state.counts.spots, 2u);
}

TEST(Reader, ALineLongerThan64KiBIsRejectedAndReadingGoesOnAfterIt) {
  const std::string good = "14025.0^K1ABC^1773187200^one^N0CALL\n";
  const struct {
    const char* what;
    std::size_t length;
    // A line at the limit is still parsed, and the run of x fails there for want of fields; one
    // byte more and it is never parsed, which the reason shows.
    bool rejected;
  } cases[] = {{"at the limit", kMaxLineBytes, false},
               {"one byte over", kMaxLineBytes + 1, true},
               {"far over", 5 * kMaxLineBytes, true}};
  for (const auto& c : cases) {
    std::string bytes = good;
    bytes.append(c.length, 'x').append("\n").append(good);
    // Small pieces make the line pile up in `pending` before it is given up, while the last size
    // brings it whole in one call.
    for (const std::size_t piece : {std::size_t{1000}, std::size_t{65536}, bytes.size()}) {
      Seen seen;
      Reader reader = StartReader(SourceFormat::kDxSpider, ReadOptions{"f.dat", kNow});
      for (std::size_t at = 0; at < bytes.size(); at += piece)
        Feed(reader, std::string_view(bytes).substr(at, piece), Collect(seen));
      Finish(reader, Collect(seen));
      EXPECT_EQ(seen.spots.size(), 2u) << c.what;
      EXPECT_EQ(seen.rejects, std::vector<std::string>{c.rejected ? "2: line longer than 64 KiB" : "2: missing field"})
          << c.what << " " << piece;
      // However long, the line counts as one, so the good line after it is the third, and the
      // offset includes the bytes passed over.
      EXPECT_EQ(seen.spots.back().position, 3u) << c.what;
      EXPECT_EQ(seen.offsets.back(), bytes.size()) << c.what;
      // `pending` never holds more than the limit; the factor of two leaves room for the way a
      // string grows its buffer.
      EXPECT_LE(reader.pending.capacity(), 2 * kMaxLineBytes) << c.what;
    }
  }
}

TEST(Reader, AnOverlongUnterminatedTailIsPassedOverOnceAcrossResumes) {
  const std::string good = "14025.0^K1ABC^1773187200^one^N0CALL\n";
  ReadOptions options{"f.dat", kNow};
  options.readUnterminatedLast = false;
  Seen seen;
  Reader first = StartReader(SourceFormat::kDxSpider, options);
  Feed(first, good + std::string(2 * kMaxLineBytes, 'x'), Collect(seen));
  // With unterminated lines left alone, Finish reports nothing here and `overlong` stays set for
  // the next reader.
  Finish(first, Collect(seen));
  EXPECT_TRUE(first.state.overlong);
  EXPECT_EQ(first.state.offset, good.size() + 2 * kMaxLineBytes) << "a later read goes on after the bytes passed over";
  EXPECT_TRUE(first.pending.empty());
  Reader second = ResumeReader(first.state, options);
  // The second reader starts inside the long line: the two x and the line end finish it, which
  // brings its only rejection, numbered 2 from the kept line count of 1.
  Feed(second, "xx\n" + good, Collect(seen));
  Finish(second, Collect(seen));
  EXPECT_EQ(seen.rejects, std::vector<std::string>{"2: line longer than 64 KiB"});
  EXPECT_EQ(seen.spots.size(), 2u);
  EXPECT_FALSE(second.state.overlong);
  // Where the read ends with it, the tail is rejected when the last line is read.
  Seen last;
  // These options keep the default of reading an unterminated last line, so Finish itself rejects
  // the tail.
  Reader stream = StartReader(SourceFormat::kDxSpider, ReadOptions{"-", kNow});
  Feed(stream, good + std::string(kMaxLineBytes + 1, 'x'), Collect(last));
  Finish(stream, Collect(last));
  EXPECT_EQ(last.rejects, std::vector<std::string>{"2: line longer than 64 KiB"});
}

}  // namespace
}  // namespace dxtally::history::sources
