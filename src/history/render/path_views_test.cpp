/*
 * Checks the text, JSON and CSV of the paths view on one small view built by hand. OnePath gives a
 * complete view, the first test changes only the fields about gaps in the path counts, and the
 * second looks for exact fragments of the JSON and CSV. No store or country file is needed.
 */
#include "history/render/path_views.h"

#include <gtest/gtest.h>

#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

constexpr std::int64_t kSince = 1797984000;  // 2026-12-23T00:00Z

// One path, EU to AS on 15m, with all 5 spots in hour 13. The grids, the pairs and the totals must
// agree by hand, as nothing here computes them.
views::PathsView OnePath() {
  views::PathsView view;
  // The period runs from a day before kSince to a day after it, so path counts that begin at
  // kSince miss its first half.
  view.context.period = {kSince - 86400, kSince + 86400};
  view.context.plan = "2026";
  view.context.spots = 5;
  view.query = {"EU", "AS"};
  view.band = "15m";
  view.columns = {"15m"};
  views::PathGrid path{"EU", "AS", {}};
  path.grid.columns = {"15m"};
  for (int hour = 0; hour < 24; ++hour) {
    const std::uint64_t spots = hour == 13 ? 5 : 0;
    // The label is built from two digit characters: hour 13 gives '1' and '3', and hour 7 gives
    // '0' and '7'.
    path.grid.rows.push_back(
        {std::string{static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10)}, {spots}, spots});
  }
  path.grid.totals = {"total", {5}, 5};
  view.paths.push_back(path);
  view.pairs.columns = {"AS"};
  view.pairs.rows = {{"EU", {5}, 5}};
  view.pairs.totals = {"total", {5}, 5};
  view.pathsSince = kSince;
  return view;
}

TEST(PathsRender, TheTextSaysWhatThePathCountsLackOfThePeriod) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> since;
    std::uint64_t before;
    std::uint64_t missed;
    std::string line;  // a line the text must hold; empty: none of "- "
  };
  // The third case starts the path counts exactly at the period's start, which is no gap. The
  // fourth has 8 earlier spots, yet only the line about having no path counts is expected.
  const Case cases[] = {
      {"reaching before them", kSince, 3, 0,
       "- the path counts begin 2026-12-23T00:00:00Z: 3 spots of the period before then are not counted by path\n"},
      {"before them, no spot there", kSince, 0, 0, "- the path counts begin 2026-12-23T00:00:00Z\n"},
      {"within them", kSince - 86400, 0, 0, ""},
      {"none at all", std::nullopt, 8, 0,
       "- no path counts yet: an import with a country file (--cty FILE) makes them\n"},
      {"missed", kSince - 86400, 0, 2, "- 2 spots imported without a country file are not counted by path\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    views::PathsView view = OnePath();
    view.pathsSince = c.since;
    view.beforePaths = c.before;
    view.missed = c.missed;
    const std::string text = PathsText(view);
    // The search includes the line break, so only a line that starts with a dash counts as a note.
    if (c.line.empty()) {
      EXPECT_EQ(text.find("\n- "), std::string::npos) << text;
    } else {
      EXPECT_NE(text.find(c.line), std::string::npos) << text;
    }
    // The path's own heading must be there whatever the notes say.
    EXPECT_NE(text.find("EU to AS\n"), std::string::npos) << text;
  }
}

TEST(PathsRender, JsonAndCsvCarryThePathsSinceAndEachHour) {
  const views::PathsView view = OnePath();
  const std::string json = PathsJson(view);
  EXPECT_NE(json.find("\"paths_since\":\"2026-12-23T00:00:00Z\""), std::string::npos) << json;
  // The fragment also fixes the order of the members, with the path's total before its grid.
  EXPECT_NE(json.find("{\"from\":\"EU\",\"to\":\"AS\",\"spots\":5,\"columns\":[\"15m\"],\"hours\":["),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"hour\":\"13\",\"counts\":{\"15m\":5},\"spots\":5}"), std::string::npos) << json;
  const std::string csv = PathsCsv(view);
  // Comparing everything up to the first line end catches extra columns as well as missing ones.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "from,to,hour,15m,total,paths_since,counted_since,counted_until");
  EXPECT_NE(csv.find("EU,AS,13,5,5,2026-12-23T00:00:00Z,2026-12-22T00:00:00Z,2026-12-24T00:00:00Z\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("EU,AS,total,5,5,"), std::string::npos) << csv;
}

}  // namespace
}  // namespace dxtally::history::render
