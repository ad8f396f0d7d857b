#include "history/views/paths.h"

#include <gtest/gtest.h>

#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/store/path_counts.h"
#include "history/temp_dir.h"

namespace dxtally::history::views {
namespace {

using testing::Utc;

// The sample spots (SampleSpots()), their continents by kSampleCty, counted
// by hand; the spots of 2026-12-22 are dropped from the kept spots before
// the path counts begin (as the first import with a country file counts
// the kept spots only), so they begin at 2026-12-23T00.
//   00h EU>NA 20m 1 (DL1AA K1ABC)    NA>NA 20m 1, 40m 1 (W3LPL-#, skimmer)
//       NA>AF 40m 1 (W3LPL-#, EA8/DL1XYZ, skimmer)
//   13h EU>AS 20m 1 (OH2BH)          NA>AS 20m 1 (AA1AA)
//   23h AF>EU out 1 (EA8ZZ)          EU>OC 20m 1 (DL1AA KH6ABC)
//   00h on the 24th: EU>NA 20m 1
struct PathsTest : ::testing::Test {
  void SetUp() override {
    ASSERT_FALSE(cty::ParseCty(testing::kSampleCty, table));
    const std::string path = dir.Path("store.sqlite");
    testing::MakeHandStore(path, testing::SampleSpots(), "2026-12-23");
    {
      auto writer = store::OpenStore(path, store::Access::kWrite);
      store::PathCounting paths;
      store::BeginPathCounts(writer, paths, [this](std::string_view call) {
        const auto match = cty::Lookup(table, call);
        return match ? match->continent : std::string_view();
      });
    }
    db = store::OpenStore(path, store::Access::kRead);
  }
  PathsView Paths(std::string_view since, std::string_view until, const PathQuery& query = {}, Who who = Who::kAll,
                  std::optional<std::string> band = {}, bool withCty = true) {
    Request request;
    request.period = {Utc(since), Utc(until)};
    request.who = who;
    request.band = std::move(band);
    return ComputePaths(db, request, query, withCty ? &table : nullptr, "cty.dat",
                        withCty ? std::nullopt : std::optional<std::string>("none"));
  }
  testing::TempDir dir;
  cty::CtyTable table;
  store::Database db;
};

const PathGrid* Find(const PathsView& view, std::string_view from, std::string_view to) {
  for (const auto& path : view.paths)
    if (path.from == from && path.to == to) return &path;
  return nullptr;
}

std::uint64_t Cell(const PathsView& view, std::string_view from, std::string_view to, int hour, std::string_view band) {
  const PathGrid* path = Find(view, from, to);
  if (path == nullptr) return 0;
  for (std::size_t i = 0; i < path->grid.columns.size(); ++i)
    if (path->grid.columns[i] == band) return path->grid.rows[static_cast<std::size_t>(hour)].counts[i];
  return 0;
}

TEST_F(PathsTest, EachPathByHourAndBandAsCountedByHand) {
  const PathsView view = Paths("2026-12-22", "2026-12-25");
  EXPECT_EQ(view.context.spots, 9u);
  ASSERT_EQ(view.paths.size(), 7u);
  EXPECT_EQ(Cell(view, "EU", "NA", 0, "20m"), 2u);
  EXPECT_EQ(Cell(view, "NA", "NA", 0, "20m"), 1u);
  EXPECT_EQ(Cell(view, "NA", "NA", 0, "40m"), 1u);
  EXPECT_EQ(Cell(view, "NA", "AF", 0, "40m"), 1u);
  EXPECT_EQ(Cell(view, "EU", "AS", 13, "20m"), 1u);
  EXPECT_EQ(Cell(view, "NA", "AS", 13, "20m"), 1u);
  EXPECT_EQ(Cell(view, "AF", "EU", 23, "out"), 1u);
  EXPECT_EQ(Cell(view, "EU", "OC", 23, "20m"), 1u);
  // In continent order, from then to.
  EXPECT_EQ(view.paths.front().from + view.paths.front().to, "AFEU");
  EXPECT_EQ(view.paths.back().from + view.paths.back().to, "NANA");
  EXPECT_EQ(view.pairs.rows[3].counts[4], 2u);  // EU to NA
  EXPECT_EQ(view.pairs.totals.total, 9u);
  // The three spots of the 22nd are in the hour counts only.
  ASSERT_TRUE(view.pathsSince);
  EXPECT_EQ(*view.pathsSince, Utc("2026-12-23"));
  EXPECT_EQ(view.beforePaths, 3u);
  EXPECT_EQ(view.missed, 0u);
}

TEST_F(PathsTest, OnePathOneBandOneKind) {
  struct Case {
    const char* name;
    PathQuery query;
    Who who;
    std::optional<std::string> band;
    std::uint64_t spots;
    std::size_t paths;
  };
  const Case cases[] = {
      {"EU to NA on 20m", {"EU", "NA"}, Who::kAll, "20m", 2, 1},
      {"from NA", {"NA", std::nullopt}, Who::kAll, std::nullopt, 4, 3},
      {"to AS", {std::nullopt, "AS"}, Who::kAll, std::nullopt, 2, 2},
      {"skimmers", {}, Who::kSkimmers, std::nullopt, 3, 2},
      {"people on 40m", {}, Who::kPeople, "40m", 0, 0},
      {"AN to SA", {"AN", "SA"}, Who::kAll, std::nullopt, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PathsView view = Paths("2026-12-22", "2026-12-25", c.query, c.who, c.band);
    EXPECT_EQ(view.context.spots, c.spots);
    EXPECT_EQ(view.paths.size(), c.paths);
    if (c.band) {
      EXPECT_EQ(view.columns, std::vector<std::string>{*c.band});
    }
  }
}

TEST_F(PathsTest, PartHoursComeFromTheKeptSpotsOrCountWholeWithoutACountryFile) {
  // 00:11 to 13:01: W3LPL-#'s three (00:11 to 00:13) and OH2BH's at 13:00.
  const PathsView parts = Paths("2026-12-23T00:11", "2026-12-23T13:01");
  EXPECT_EQ(parts.context.spots, 4u);
  EXPECT_FALSE(parts.context.widened);
  EXPECT_EQ(Cell(parts, "NA", "NA", 0, "20m"), 1u);
  EXPECT_EQ(Cell(parts, "EU", "AS", 13, "20m"), 1u);
  EXPECT_EQ(Cell(parts, "NA", "AS", 13, "20m"), 0u);
  // Without the view's country file, hours 00 and 13 count whole.
  const PathsView whole = Paths("2026-12-23T00:11", "2026-12-23T13:01", {}, Who::kAll, std::nullopt, false);
  EXPECT_EQ(whole.context.spots, 6u);
  ASSERT_TRUE(whole.context.widened);
  EXPECT_EQ(whole.context.widened->since, Utc("2026-12-23T00"));
  EXPECT_EQ(whole.context.widened->until, Utc("2026-12-23T14"));
  EXPECT_TRUE(whole.ctyError);
}

}  // namespace
}  // namespace dxtally::history::views
