// The one read of a source on real files, plain and compressed: the bytes
// before any position a spot ends at, a resumed read that finds other bytes
// before its position, and a read that starts over when too many telnet
// lines wait for their date.

#include "history/input/source_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/archive_files.h"
#include "history/spot_text.h"
#include "history/store_fixture.h"
#include "history/temp_dir.h"

namespace dxtally::history::input {
namespace {

constexpr std::int64_t kNow = testing::kDay0 + std::int64_t{400} * 86400;

// A telnet capture of `count` spots, one every 10 minutes from 00:00Z, with
// nothing but the file's time to date them.
std::string Capture(int count) {
  std::string text = "login: N0CALL\n";
  for (int i = 0; i < count; ++i) {
    char line[96];
    // Spot 143 is at 23:50 and spot 144 at 00:00 again, so only the step back in time shows a new
    // day. 9000 spots span 62 and a half days.
    const int minute = i * 10 % 1440;
    // The number in each call makes it unique, so comparing the lists of calls shows a spot lost,
    // doubled or out of order.
    std::snprintf(line, sizeof line, "DX de N0CALL:  14025.0  K%dA  cq  %02d%02dZ\n", i, minute / 60, minute % 60);
    text += line;
  }
  return text;
}

// What one read delivered, in the order the sink was called, so that two reads can be compared
// list by list.
struct Read {
  std::vector<std::string> dx;
  std::vector<std::int64_t> times;
  ReadEnd end = ReadEnd::kRead;
  // Spots at whose end BytesBefore gave something other than the true bytes.
  std::uint64_t mismatches = 0;
};

// Reads `path`, whose decompressed bytes are `bytes`, checking BytesBefore
// at every spot's end.
Read ReadAll(const std::string& path, const std::string& bytes, const std::optional<Resume>& resume = std::nullopt) {
  // No format is given, so a read from the start must detect it; a resumed one takes it from its
  // state.
  SourceRead read = OpenSource({path, std::nullopt, kNow, kNoTime});
  Read seen;
  const ReadHooks hooks{{[&](Spot& spot, std::uint64_t offsetAfter) {
                           seen.dx.push_back(spot.dx);
                           seen.times.push_back(spot.time);
                           // The same clipping as in BytesBefore: a spot ending at 500 has only
                           // the 500 bytes from 0 before it.
                           const std::uint64_t start = offsetAfter - std::min<std::uint64_t>(offsetAfter, 1024);
                           const std::string before = BytesBefore(read, offsetAfter, 1024);
                           // A compressed read may answer with nothing for a position it no longer
                           // holds, which is no mismatch. A plain one must answer each time, as it
                           // can go back to the file.
                           if (!read.compressed || !before.empty()) {
                             seen.mismatches += before != bytes.substr(start, offsetAfter - start) ? 1 : 0;
                           }
                         },
                         nullptr},
                        nullptr};
  seen.end = ReadSource(read, resume, hooks);
  return seen;
}

// Each content is read plain and gzipped, and the two reads must agree on calls and times.
// Agreement alone would not show a fault common to both, so the number of spots and the order of
// times are checked as well.
TEST(SourceRead, PlainAndCompressedFilesGiveTheSameSpotsAndTheBytesBeforeEach) {
  const testing::TempDir dir;
  const struct {
    const char* what;
    std::string bytes;
    std::size_t spots;
  } cases[] = {
      {"DXSpider lines over several pieces", testing::SpotFile(70000), 70000},
      {"a telnet capture that nothing but its file time dates, too long to hold", Capture(9000), 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("plain.txt", c.bytes);
    testing::WriteGzip(dir.Path("packed.txt.gz"), c.bytes, 0);
    const Read plain = ReadAll(dir.Path("plain.txt"), c.bytes);
    const Read packed = ReadAll(dir.Path("packed.txt.gz"), c.bytes);
    EXPECT_EQ(plain.dx.size(), c.spots);
    EXPECT_EQ(plain.dx, packed.dx);
    EXPECT_EQ(plain.times, packed.times);
    EXPECT_EQ(plain.mismatches, 0u);
    EXPECT_EQ(packed.mismatches, 0u);
    // The loop below would pass without a single comparison on an empty list.
    ASSERT_FALSE(plain.times.empty());
    // Times that never step back show that the capture's midnights were each taken as a new day,
    // from 23:50 to 00:00.
    for (std::size_t i = 1; i < plain.times.size(); ++i) ASSERT_LE(plain.times[i - 1], plain.times[i]) << i;
  }
}

TEST(SourceRead, AResumedReadFindsWhetherTheBytesBeforeItsPositionAreTheNotedOnes) {
  const testing::TempDir dir;
  const std::string text = testing::SpotFile(10);
  dir.Write("day.dat", text);
  testing::WriteGzip(dir.Path("day.dat.gz"), text, 0);
  // The end of the second line, taking the first two to be of equal length; 8 of the 10 spots lie
  // after it.
  const std::uint64_t position = testing::Line(0, "K0A").size() * 2;
  const struct {
    const char* what;
    std::string file;
    std::optional<std::string> before;
    std::uint64_t offset;
    ReadEnd end;
    // In the cases beyond the end the empty `before` is never compared: the plain read comes up 10
    // bytes short, and the gzip one ends with 10 still to skip.
    std::size_t spots;
  } cases[] = {
      {"plain, the noted bytes", "day.dat", text.substr(0, position), position, ReadEnd::kRead, 8},
      {"plain, other bytes", "day.dat", "other", position, ReadEnd::kOtherFile, 0},
      {"plain, nothing to check", "day.dat", std::nullopt, position, ReadEnd::kRead, 8},
      {"plain, beyond its end", "day.dat", "", text.size() + 10, ReadEnd::kOtherFile, 0},
      {"gzip, the noted bytes", "day.dat.gz", text.substr(0, position), position, ReadEnd::kRead, 8},
      {"gzip, other bytes", "day.dat.gz", "other", position, ReadEnd::kOtherFile, 0},
      {"gzip, beyond its end", "day.dat.gz", "", text.size() + 10, ReadEnd::kOtherFile, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Resume resume;
    resume.state.format = SourceFormat::kDxSpider;
    resume.state.offset = c.offset;
    // Two lines lie before the offset, so the state's line count agrees with it.
    resume.state.line = 2;
    resume.before = c.before;
    const Read read = ReadAll(dir.Path(c.file), text, resume);
    EXPECT_EQ(read.end, c.end);
    // A read that ends as kOtherFile must not have called the sink at all.
    EXPECT_EQ(read.dx.size(), c.spots);
  }
}

TEST(SourceRead, AWholeSmallFileIsReadAndALongOneRefused) {
  const testing::TempDir dir;
  dir.Write("plan.txt", "plan mine 1\n");
  EXPECT_EQ(ReadWholeSource(host::HostNative(), dir.Path("plan.txt"), 100), "plan mine 1\n");
  testing::WriteGzip(dir.Path("plan.txt.gz"), "plan mine 1\n", 0);
  // The limit counts decompressed bytes, 12 here, as in the plain file.
  EXPECT_EQ(ReadWholeSource(host::HostNative(), dir.Path("plan.txt.gz"), 100), "plan mine 1\n");
  // The text is 12 bytes long, over the limit of 5, so the first piece already throws.
  EXPECT_THROW(ReadWholeSource(host::HostNative(), dir.Path("plan.txt"), 5), base::Failure);
}

}  // namespace
}  // namespace dxtally::history::input
