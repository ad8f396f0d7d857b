/*
 * Drives ImportSource over files in a temporary directory and checks both the report it returns
 * and the rows it leaves in the store. The tests of a second import write a file, import it,
 * change it and import it again, so each later expectation rests on what the earlier run noted,
 * and the steps cannot be reordered. Each test builds its own fixture, and the table of changes
 * one for each case, so nothing carries over. Two positions are checked: `source.position` is how
 * far the read got in bytes, while `spot.position` is a line number for text and a byte offset for
 * dx.dat records.
 */
#include "history/commands/import_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "history/archive_files.h"
#include "history/commands/command_error.h"
#include "history/day_count_rows.h"
#include "history/sources/rbn.h"
#include "history/spot_text.h"
#include "history/store_fixture.h"

namespace dxtally::history::commands {
namespace {

using testing::ClassifyByBuiltInPlans;
using testing::Count;
using testing::kDay0;
using testing::Line;
using testing::StoreFixture;

// Thirty days after kDay0, which the telnet test shows to be midnight of 2025-12-15. The gap keeps
// a time taken from the clock apart from one read out of a line.
constexpr std::int64_t kNow = kDay0 + std::int64_t{30} * 86400;

// The import is begun once, on the store that the base class has already made, and every Run of a
// test adds to it; its totals are therefore sums over the runs.
struct ImportFixture : StoreFixture {
  store::Import import = store::BeginImport(db, 1, kDay0);

  // `name` is relative to the fixture's directory. The fields after firstLineDay keep their
  // defaults, so a run uses file-sized transactions, no hourly pruning and the real host calls.
  SourceReport Run(const std::string& name, std::optional<SourceFormat> format = std::nullopt,
                   std::int64_t now = kNow) {
    return ImportSource(db, import, SourceInput{dir.Path(name), format, now, kNoTime}, ClassifyByBuiltInPlans());
  }
};

TEST(ImportSource, ASecondImportParsesNothingAndAGrownFileOnlyItsNewCompleteLines) {
  ImportFixture f;
  std::string text = Line(1, "K1A") + Line(2, "K2A") + Line(3, "K3A");
  text.pop_back();  // the last line is not complete
  f.dir.Write("349.dat", text);
  const SourceReport first = f.Run("349.dat");
  EXPECT_EQ(first.start, store::Start::kNew);
  EXPECT_EQ(first.spotsAdded, 2);
  EXPECT_EQ(first.linesRead, 2);

  // The unfinished third line is still in the file, yet the file counts as unchanged, because
  // nothing was added since the last import.
  const SourceReport again = f.Run("349.dat");
  EXPECT_EQ(again.start, store::Start::kUnchanged);
  EXPECT_EQ(again.linesRead, 0);

  f.dir.Append("349.dat", "\nbad\n" + Line(4, "K4A"));  // completes the third line, then a bad line
  const SourceReport grown = f.Run("349.dat");
  EXPECT_EQ(grown.start, store::Start::kGrown);
  EXPECT_EQ(grown.linesRead, 3);
  EXPECT_EQ(grown.spotsAdded, 2);
  EXPECT_EQ(grown.rejected, 1);
  ASSERT_EQ(grown.firstRejects.size(), 1u);
  EXPECT_EQ(grown.firstRejects[0], f.dir.Path("349.dat") + ":4: missing field");  // line numbers go on
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE dx = 'K3A'"), 3);
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE dx = 'K4A'"), 5);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 4);
  // The hour counts must agree with the spot rows: two spots from each import, with nothing
  // counted for the bad line.
  EXPECT_EQ(Count(f.db, "SELECT sum(spots) FROM hour_counts WHERE band = '20m' AND mode = 'CW'"), 4);
}

TEST(ImportSource, ReadsARotatedFileUnderTheSameNameFromItsStart) {
  ImportFixture f;
  f.dir.Write("telnet.log", Line(1, "K1A") + Line(2, "K2A") + Line(3, "K3A"));
  f.Run("telnet.log");
  // Rotated: the old lines went elsewhere; the new file is longer than the
  // old position, but its first bytes are another file's.
  f.dir.Write("telnet.log", Line(10, "K9A") + Line(11, "K8A") + Line(12, "K7A") + Line(13, "K6A"));
  const SourceReport rotated = f.Run("telnet.log");
  EXPECT_EQ(rotated.start, store::Start::kRewritten);
  // The four new spots join the three of the old file, which stay in the store although their
  // lines are gone: seven in all.
  EXPECT_EQ(rotated.spotsAdded, 4);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 7);
}

// A log that the node writes anew under the same name starts with the same
// login banner, longer than the first bytes noted; what tells the files
// apart is the bytes just before the noted position.
TEST(ImportSource, TellsARotatedLogByTheBytesBeforeItsPositionNotItsFirstBytes) {
  const std::string banner = std::string(1100, '=') + "\n";
  const std::string old = banner + Line(1, "K1A") + Line(2, "K2A");
  // `added` is what the second import must add, and `firstNew` is a DX call that must then be
  // there exactly once, or null where there is none to look up.
  const struct {
    const char* what;
    std::function<void(const testing::TempDir& dir)> change;
    store::Start start;
    std::int64_t added;
    const char* firstNew;
  } cases[] = {
      {"rotated: the same banner, other spots",
       [&](const testing::TempDir& dir) {
         dir.Write("node.log", banner + Line(10, "K9A") + Line(11, "K8A") + Line(12, "K7A"));
       },
       store::Start::kRewritten, 3, "K9A"},
      {"grown", [&](const testing::TempDir& dir) { dir.Append("node.log", Line(3, "K3A")); }, store::Start::kGrown, 1,
       "K3A"},
      {"copied to a new file (another inode), then grown",
       [&](const testing::TempDir& dir) {
         // Writing a second file and renaming it over the log keeps the old bytes but changes the
         // inode, so this case fails if a source is known by its inode instead of its content.
         dir.Write("copy.tmp", old + Line(3, "K3A"));
         std::filesystem::rename(dir.Path("copy.tmp"), dir.Path("node.log"));
       },
       store::Start::kGrown, 1, "K3A"},
      {"cut shorter than the position", [&](const testing::TempDir& dir) { dir.Write("node.log", banner); },
       store::Start::kRewritten, 0, nullptr},
      {"rewritten to the same size",
       [&](const testing::TempDir& dir) {
         // The size stays the same and one character near the end of the last line changes. Read
         // again from its start, the file gives K1A as a duplicate and the altered line as one new
         // spot.
         std::string other = old;
         other.replace(other.size() - 3, 1, "X");
         dir.Write("node.log", other);
       },
       store::Start::kRewritten, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ImportFixture f;
    f.dir.Write("node.log", old);
    // Naming the format keeps these cases from depending on finding it in the lines, of which the
    // banner is the first.
    ASSERT_EQ(f.Run("node.log", SourceFormat::kDxSpider).spotsAdded, 2);
    c.change(f.dir);
    const SourceReport report = f.Run("node.log", SourceFormat::kDxSpider);
    EXPECT_EQ(report.start, c.start);
    // Spots already kept are not added twice, so a file read from its start
    // adds only its new ones.
    EXPECT_EQ(report.spotsAdded, c.added);
    if (c.firstNew != nullptr) {
      EXPECT_EQ(Count(f.db, std::string("SELECT count(*) FROM spot WHERE dx = '") + c.firstNew + "'"), 1);
    }
    EXPECT_EQ(Count(f.db, "SELECT position FROM source"), static_cast<std::int64_t>(f.dir.Read("node.log").size()));
    // The next import finds it as it left it.
    EXPECT_EQ(f.Run("node.log", SourceFormat::kDxSpider).start, store::Start::kUnchanged);
  }
}

// A live log whose last line grows past 64 KiB: each import passes over only
// the bytes added since, and the line is rejected once its end arrives.
TEST(ImportSource, AnOverlongUnterminatedTailIsPassedOverOnceAcrossImports) {
  ImportFixture f;
  // The tail of 100,000 bytes is already past 64 KiB (65,536), so the position moves to the end of
  // the file although the line has no end yet. A short unfinished line is instead left for the
  // next import.
  f.dir.Write("live.dat", Line(1, "K1A") + std::string(100000, 'x'));
  const SourceReport first = f.Run("live.dat");
  EXPECT_EQ(first.spotsAdded, 1);
  EXPECT_EQ(first.rejected, 0);
  EXPECT_EQ(Count(f.db, "SELECT position FROM source"), static_cast<std::int64_t>(f.dir.Read("live.dat").size()));
  f.dir.Append("live.dat", std::string(100000, 'x'));
  EXPECT_EQ(f.Run("live.dat").start, store::Start::kGrown);
  EXPECT_EQ(Count(f.db, "SELECT position FROM source"), static_cast<std::int64_t>(f.dir.Read("live.dat").size()));
  f.dir.Append("live.dat", "x\n" + Line(2, "K2A"));
  const SourceReport last = f.Run("live.dat");
  EXPECT_EQ(last.spotsAdded, 1);
  EXPECT_EQ(last.rejected, 1);
  ASSERT_EQ(last.firstRejects.size(), 1u);
  EXPECT_EQ(last.firstRejects[0], f.dir.Path("live.dat") + ":2: line longer than 64 KiB");
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE dx = 'K2A'"), 3);
}

TEST(ImportSource, ReadsEveryMemberOfAZipInArchiveOrderAndCountsPositionsOverThem) {
  ImportFixture f;
  const std::string header = std::string(sources::kRbnHeader) + "\n";
  const std::string first = header + "DF2CK,DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,2025-12-15 00:14:07,22,CW\n";
  // The last line of this member has no newline and must still give a spot, since the end of a
  // member ends its line.
  const std::string second = header + "DF2CK,DL,EU,7025.1,40m,K2ABC,K,NA,CQ,12,2025-12-15 00:15:07,22,CW\n" +
                             "DF2CK,DL,EU,3525.1,80m,K3ABC,K,NA,CQ,12,2025-12-15 00:16:07,22,CW";
  testing::WriteZip(f.dir.Path("days.zip"), {{"20251215.csv", first}, {"20251216.csv", second}});
  const SourceReport report = f.Run("days.zip");
  EXPECT_EQ(report.spotsAdded, 3);
  // The two skipped lines are the headers, one in each member. They still take a number: header 1,
  // K1ABC 2, header 3, K2ABC 4, K3ABC 5.
  EXPECT_EQ(report.skipped, 2);
  EXPECT_EQ(report.rejected, 0);
  // Lines are numbered on from one member into the next.
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE dx = 'K1ABC'"), 2);
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE dx = 'K2ABC'"), 4);
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE dx = 'K3ABC'"), 5);
  EXPECT_EQ(Count(f.db, "SELECT format FROM source"), static_cast<int>(SourceFormat::kRbn));
  EXPECT_EQ(f.Run("days.zip").start, store::Start::kUnchanged);
}

TEST(ImportSource, GoesOnWithATelnetCapturesDatingAndCountsSkippedAndRejectedLines) {
  ImportFixture f;
  const std::string first =
      "login: DL1XYZ\n"
      "2025-12-15T23:58:00Z DX de W3LPL-#:  14025.0  K1ABC        CW 12 dB 22 WPM CQ    2358Z\n";
  f.dir.Write("capture.log", first);
  const SourceReport one = f.Run("capture.log");
  EXPECT_EQ(one.spotsAdded, 1);
  EXPECT_EQ(one.skipped, 1);
  // Past midnight and without a stamp: dated by the line before, kept from
  // the first import.
  f.dir.Append("capture.log", "DX de DL1XYZ:     7025.0  K2ABC        hello                 0001Z\nDX de x\n");
  // The clock is moved on to show that it does not date the spot. The last line kept was 23:58 on
  // 2025-12-15, so 0001Z falls on the next day: kDay0 + 86400 + 60.
  const SourceReport two = f.Run("capture.log", std::nullopt, kNow + 86400);
  EXPECT_EQ(two.start, store::Start::kGrown);
  EXPECT_EQ(two.spotsAdded, 1);
  EXPECT_EQ(two.linesRead, 2);
  EXPECT_EQ(Count(f.db, "SELECT time FROM spot WHERE dx = 'K2ABC'"), kDay0 + 86400 + 60);
  EXPECT_EQ(Count(f.db, "SELECT skimmer FROM spot WHERE dx = 'K1ABC'"), 1);
  EXPECT_EQ(Count(f.db, "SELECT format FROM source"), static_cast<int>(SourceFormat::kTelnet));
  // Two lines from each of the two runs, added up on the one import they share.
  EXPECT_EQ(Count(f.db, "SELECT lines_read FROM import"), 4);
}

TEST(ImportSource, NotesANodeDatabaseAtItsEndThenDatesOnlyWhatIsAppended) {
  ImportFixture f;
  // Builds one record of 86 bytes: frequency and DX call at the front, the spotter at offset 72,
  // zero bytes to the end. It holds no time, so an appended record is dated by `now`.
  std::string record = "14025.0 K1ABC";
  record.resize(72, ' ');
  record += "DL1XYZ";
  record.resize(86, '\0');
  f.dir.Write("dx.dat", record + record + record);
  // Records already there at the first import have no known time, so they are passed over and just
  // the end of the file is noted.
  EXPECT_EQ(f.Run("dx.dat", SourceFormat::kNodeDatabase).start, store::Start::kNoted);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 0);

  // Two whole records and seven bytes of a third: the partial one waits. The two are identical and
  // get the same time, yet both are kept.
  f.dir.Append("dx.dat", record + record + "partial");
  const SourceReport grown = f.Run("dx.dat", SourceFormat::kNodeDatabase, kNow + 700);
  EXPECT_EQ(grown.spotsAdded, 2);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot WHERE spotter = 'DL1XYZ' AND time = " + std::to_string(kNow + 700)),
            2);
  // The first appended record starts where the three noted ones end, at byte 258.
  EXPECT_EQ(Count(f.db, "SELECT min(position) FROM spot"), 3 * 86);

  // One record is shorter than the noted position, so the file is noted again at byte 86 and adds
  // nothing; the two spots already stored remain.
  f.dir.Write("dx.dat", record);
  const SourceReport shrunk = f.Run("dx.dat", SourceFormat::kNodeDatabase);
  EXPECT_EQ(shrunk.start, store::Start::kNoted);
  EXPECT_TRUE(shrunk.notedAgain);
  EXPECT_EQ(Count(f.db, "SELECT position FROM source"), 86);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 2);
}

TEST(ImportSource, CommitsALargeFileInBatchesAndNamesAFileThatCannotBeRead) {
  ImportFixture f;
  const std::string text = testing::SpotFile(25000);
  f.dir.Write("big.dat", text);
  EXPECT_EQ(f.Run("big.dat").spotsAdded, 25000);
  EXPECT_EQ(Count(f.db, "SELECT position FROM source"), static_cast<std::int64_t>(text.size()));
  testing::ShowDayCountRows(f.db);
  // Each spot must be counted once under its spotter, so the sum equals the number of spots.
  EXPECT_EQ(Count(f.db, "SELECT sum(spots) FROM day_spotter_counts"), 25000);
  try {
    f.Run("absent.dat");
    ADD_FAILURE() << "read";
  } catch (const base::Failure& error) {
    EXPECT_EQ(error.path, f.dir.Path("absent.dat"));
    EXPECT_EQ(error.reason, "No such file or directory");
  }
  // No format is given and none can be found in this line, so the import fails instead of
  // reporting an empty source.
  f.dir.Write("other.txt", "nothing here\n");
  EXPECT_THROW(f.Run("other.txt"), base::Failure);
}

}  // namespace
}  // namespace dxtally::history::commands
