// The path counts as `dxtally import` makes them with its country file, and
// as `dxtally show paths` then answers: the built binary on real files and a
// real store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/hand_store.h"
#include "history/spot_text.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"
#include "test_platform.h"

namespace dxtally::testing {
namespace {

// Imports two days of spots with and without a country file, then checks the path tables by SQL
// and the answer of show paths. The fixture writes directory a with three spots and directory b
// with two, and the tests differ in which of the two imports gets the country file. That order
// matters: kept spots are counted by path when the counts begin, while spots added without the
// file after that are recorded as missed. --cty is passed on each run, so a country file installed
// on the machine plays no part.
CommandResult Dxtally(const TempDir& dir, const std::vector<std::string>& arguments) {
  return RunProgram(dir.root, DXTALLY_BINARY, arguments);
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::int64_t Query(const std::string& store, const std::string& sql) {
  const history::store::Database db = history::store::OpenStore(store, history::store::Access::kRead);
  return history::store::QueryInteger(db, sql);
}

// The spotter of Line() is DL1XYZ (EU); K1A and W1B are NA, JA1C AS.
struct PathsImport : ::testing::Test {
  void SetUp() override {
    dir.Write("cty.dat", std::string(kSampleCty));
    // Minutes 1 and 2 fall in hour 00 and minute 63 in hour 01; 1441 and 1442 below are 00:01 and
    // 00:02 of the next day.
    dir.Write("a/349.dat", Line(1, "K1A") + Line(2, "JA1C") + Line(63, "W1B"));
    dir.Write("b/350.dat", Line(1441, "JA1C") + Line(1442, "K1A"));
  }
  TempDir dir;
  // Initialized from dir, so it must stay declared after it.
  std::string store = dir.Path("h.sqlite");
};

TEST_F(PathsImport, WithoutTheCountryFileTheImportSaysSoAndTheFirstImportWithItCountsTheKeptSpots) {
  const CommandResult first = Dxtally(dir, {"import", "--store", store, "--cty", dir.Path("none.dat"), dir.Path("a")});
  EXPECT_EQ(first.status, 0) << first.output;
  EXPECT_TRUE(Holds(first.output, "dxtally: " + dir.Path("none.dat") +
                                      ": No such file or directory; the path counts were not made\n"))
      << first.output;
  EXPECT_TRUE(Holds(first.output, "3 spots added")) << first.output;
  // A missing country file does not fail the import: the spots are stored and the path table stays
  // empty.
  EXPECT_EQ(Query(store, "SELECT count(*) FROM path_class_counts"), 0);

  const CommandResult second = Dxtally(dir, {"import", "--store", store, "--cty", dir.Path("cty.dat"), dir.Path("b")});
  EXPECT_EQ(second.status, 0) << second.output;
  // The 3 spots of a are counted as the path counts begin, before b is read; b's own 2 then bring
  // the sum to 5.
  EXPECT_TRUE(Holds(second.output, "3 kept spots counted by path")) << second.output;
  EXPECT_FALSE(Holds(second.output, "were not made")) << second.output;
  // By hand: EU to NA at 00 (K1A) and 01 (W1B), at 00 the next day (K1A);
  // EU to AS at 00 on both days.
  EXPECT_EQ(Query(store, "SELECT sum(spots) FROM path_class_counts"), 5);
  EXPECT_EQ(Query(store, "SELECT sum(spots) FROM path_class_counts WHERE spotter_continent = 3 AND dx_continent = 4"),
            3);
  EXPECT_EQ(Query(store, "SELECT sum(spots) FROM path_class_counts WHERE spotter_continent = 3 AND dx_continent = 2"),
            2);
  // Three hours, not two: hour 00 of the second day is distinct from hour 00 of the first.
  EXPECT_EQ(Query(store, "SELECT count(DISTINCT hour) FROM path_class_counts"), 3);
  // The first import's spots do not count as missed, since the path counts had not begun then.
  EXPECT_EQ(Query(store, "SELECT count(*) FROM path_missed_counts"), 0);
}

TEST_F(PathsImport, SpotsAddedWithoutTheCountryFileOnceThePathCountsBeganAreToldByTheView) {
  ASSERT_EQ(Dxtally(dir, {"import", "--store", store, "--cty", dir.Path("cty.dat"), dir.Path("a")}).status, 0);
  ASSERT_EQ(Dxtally(dir, {"import", "--store", store, "--cty", dir.Path("none.dat"), dir.Path("b")}).status, 0);
  EXPECT_EQ(Query(store, "SELECT sum(spots) FROM path_class_counts"), 3);
  // Here the counts had begun with a, so the 2 spots of b are recorded as missed and the sum above
  // stays at 3.
  EXPECT_EQ(Query(store, "SELECT sum(spots) FROM path_missed_counts"), 2);
  const CommandResult shown = Dxtally(dir, {"show", "paths", "--store", store, "--cty", dir.Path("cty.dat"), "--since",
                                            "2025-12-15", "--until", "2025-12-17", "--from", "EU", "--to", "NA"});
  EXPECT_EQ(shown.status, 0) << shown.output;
  // The note gives both missed spots although one went to JA1C in Asia: without a country file
  // they were not assigned to a path, so the view cannot narrow them to EU to NA.
  EXPECT_TRUE(Holds(shown.output, "- 2 spots imported without a country file are not counted by path\n"))
      << shown.output;
  EXPECT_TRUE(Holds(shown.output, "EU to NA\n")) << shown.output;
}

}  // namespace
}  // namespace dxtally::testing
