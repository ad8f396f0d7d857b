#include "history/commands/import_source.h"

#include <gtest/gtest.h>

#include "history/simple_reader.h"
#include "history/store_fixture.h"

namespace dxtally::history::commands {
namespace {

using testing::ClassifyAll;
using testing::Count;
using testing::kDay0;
using testing::Line;
using testing::StoreFixture;
using testing::TestReader;

struct ImportFixture : StoreFixture {
  TestReader reader;
  store::Import import = store::BeginImport(db, 1, kDay0);

  SourceReport Run(const std::string& name, SourceFormat format = SourceFormat::kDxSpider) {
    reader.parsed = 0;
    SourceInput input{dir.Path(name), dir.Path(name), format, false, kDay0 + 999};
    return ImportSource(db, import, input, reader.Parse(), ClassifyAll);
  }
};

TEST(ImportSource, ASecondImportParsesNothingAndAGrownFileOnlyItsNewCompleteLines) {
  ImportFixture f;
  std::string text = Line(1, "K1A") + Line(2, "K2A") + Line(3, "K3");
  text.pop_back();  // the last line is not complete
  f.dir.Write("349.dat", text);
  SourceReport first = f.Run("349.dat");
  EXPECT_EQ(first.start, store::Start::kNew);
  EXPECT_EQ(first.spotsAdded, 2);
  EXPECT_EQ(first.linesRead, 2);

  const SourceReport again = f.Run("349.dat");
  EXPECT_EQ(again.start, store::Start::kUnchanged);
  EXPECT_EQ(f.reader.parsed, 0);
  EXPECT_EQ(again.spotsAdded, 0);

  f.dir.Append("349.dat", "A\nbad\n" + Line(4, "K4A"));  // completes the third line, then a bad line
  const SourceReport grown = f.Run("349.dat");
  EXPECT_EQ(grown.start, store::Start::kGrown);
  EXPECT_EQ(f.reader.parsed, 3);
  EXPECT_EQ(grown.spotsAdded, 2);
  EXPECT_EQ(grown.rejected, 1);
  ASSERT_EQ(grown.firstRejects.size(), 1u);
  EXPECT_EQ(grown.firstRejects[0], f.dir.Path("349.dat") + ":4: a field is missing");  // line numbers go on
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE spotter = 'DL1XYZA'"), 3);
  EXPECT_EQ(Count(f.db, "SELECT position FROM spot WHERE dx = 'K4A'"), 5);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 4);
  EXPECT_EQ(Count(f.db, "SELECT sum(spots) FROM hour_counts"), 4);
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
  EXPECT_EQ(rotated.spotsAdded, 4);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 7);
}

TEST(ImportSource, CountsRejectedAndSkippedLinesAndNamesTheFirstTen) {
  ImportFixture f;
  std::string text = "# header\n";
  for (int i = 0; i < 12; ++i) text += "bad\r\n";
  text += Line(1, "K1A");
  f.dir.Write("x.dat", text);
  const SourceReport report = f.Run("x.dat");
  EXPECT_EQ(report.linesRead, 14);
  EXPECT_EQ(report.rejected, 12);
  EXPECT_EQ(report.skipped, 1);
  ASSERT_EQ(report.firstRejects.size(), 10u);
  EXPECT_EQ(report.firstRejects[0], f.dir.Path("x.dat") + ":2: a field is missing");
  EXPECT_EQ(Count(f.db, "SELECT rejected FROM import"), 12);
  EXPECT_EQ(Count(f.db, "SELECT lines_read FROM import"), 14);
}

TEST(ImportSource, NotesANodeDatabaseAtItsEndThenDatesOnlyWhatIsAppended) {
  ImportFixture f;
  const std::string record(86, 'r');
  f.dir.Write("dx.dat", record + record + record);
  TestReader& reader = f.reader;
  const ParseLine node = [&reader](std::string_view bytes, Spot& spot) {
    ++reader.parsed;
    spot.frequency = 14025.0;
    spot.spotter = std::string(bytes.substr(0, 3));
    return LineOutcome{LineOutcome::kSpot, {}};
  };
  SourceInput input{f.dir.Path("dx.dat"), f.dir.Path("dx.dat"), SourceFormat::kNodeDatabase, false, kDay0 + 100};
  EXPECT_EQ(ImportSource(f.db, f.import, input, node, ClassifyAll).start, store::Start::kNoted);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 0);
  EXPECT_EQ(f.reader.parsed, 0);

  f.dir.Append("dx.dat", record + record + "partial");
  input.now = kDay0 + 700;
  const SourceReport grown = ImportSource(f.db, f.import, input, node, ClassifyAll);
  EXPECT_EQ(grown.spotsAdded, 2);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot WHERE time = " + std::to_string(kDay0 + 700)), 2);
  EXPECT_EQ(Count(f.db, "SELECT min(position) FROM spot"), 3 * 86);

  f.dir.Write("dx.dat", record);
  EXPECT_EQ(ImportSource(f.db, f.import, input, node, ClassifyAll).start, store::Start::kNoted);
  EXPECT_EQ(Count(f.db, "SELECT position FROM source"), 86);
  EXPECT_EQ(Count(f.db, "SELECT count(*) FROM spot"), 2);
}

TEST(ImportSource, CommitsALargeFileInBatchesAndNamesAFileThatCannotBeRead) {
  ImportFixture f;
  std::string text;
  for (int i = 0; i < 25000; ++i) text += Line(i, ("K" + std::to_string(i)).c_str());
  f.dir.Write("big.dat", text);
  EXPECT_EQ(f.Run("big.dat").spotsAdded, 25000);
  EXPECT_EQ(Count(f.db, "SELECT position FROM source"), static_cast<std::int64_t>(text.size()));
  try {
    f.Run("absent.dat");
    ADD_FAILURE() << "read";
  } catch (const store::StoreError& error) {
    EXPECT_EQ(error.path, f.dir.Path("absent.dat"));
    EXPECT_STREQ(error.what(), "No such file or directory");
  }
}

}  // namespace
}  // namespace dxtally::history::commands
