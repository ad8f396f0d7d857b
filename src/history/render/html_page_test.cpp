/*
 * Builds small sets of figures by hand, renders them with RenderHtmlPage and checks the returned
 * string, so no browser or store is needed. GridOf and SmallFigures make the input; Figures reads
 * the page back as a program would, by data-key and data-value, while Occurrences and plain
 * searches check the markup and the words for people. Each test starts from a fresh SmallFigures
 * and changes just the fields it is about before it renders. The expected numbers are tied to that
 * fixture, so a change there must be carried through the tests.
 */
#include "history/render/html_page.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

// Adds up the totals that a view would deliver: {"40m", {1, 2}} and {"20m", {0, 4}} give row
// totals 3 and 4, column totals {1, 6} and 7 in all. A row may not hold more counts than there are
// columns, since the column totals are indexed by the same c without a check.
views::Grid GridOf(std::vector<std::string> columns,
                   const std::vector<std::pair<std::string, std::vector<std::uint64_t>>>& rows) {
  views::Grid grid;
  grid.columns = std::move(columns);
  // The zeros must be in place before the loop, which adds to them by index. The label matters
  // too: it becomes the ROW part of keys such as bands/total/FT8.
  grid.totals = {"total", std::vector<std::uint64_t>(grid.columns.size()), 0};
  for (const auto& [label, counts] : rows) {
    views::GridRow row{label, counts, 0};
    for (std::size_t c = 0; c < counts.size(); ++c) {
      row.total += counts[c];
      grid.totals.counts[c] += counts[c];
    }
    grid.totals.total += row.total;
    grid.rows.push_back(row);
  }
  return grid;
}

// Seven spots over three days on 40m and 20m, one of them out of the plan.
PageFigures SmallFigures(std::size_t days) {
  PageFigures figures;
  const std::int64_t since = *utc::ParseUtcTime("2026-12-20");
  figures.madeAt = *utc::ParseUtcTime("2026-12-23T00:05");
  // The period runs from midnight of 2026-12-20 for whole days, so three days end at 2026-12-23
  // 00:00. The context is copied into each view below, so a test that changes one copy leaves the
  // others as they were.
  views::ViewContext context{{since, since + static_cast<std::int64_t>(days) * utc::kSecondsPerDay},
                             "2026",
                             "3",
                             views::Who::kAll,
                             8,
                             {},
                             {},
                             {}};
  figures.bands.context = context;
  figures.bands.grid = GridOf({"CW", "FT8"}, {{"40m", {1, 2}}, {"20m", {0, 4}}, {"out", {0, 0}}});
  // A spot without a mode has no column to stand in, so GridOf cannot count it: the row's total is
  // set to 1 by hand, and the grand total goes from 7 to 8. The page must print these totals as
  // given and not add up the cells again.
  figures.bands.grid.rows[2].total = 1;
  figures.bands.grid.totals.total = 8;
  // One change per row, in the order of the rows, holding the count before, the difference and the
  // per cent. 20m had none before, so it has no per cent; "out" went from 2 to 1, which is -1 and
  // -50 %.
  figures.bands.changes = {{3, 0, 0.0}, {0, 4, std::nullopt}, {2, -1, -50.0}};
  figures.bands.totalChange = {5, 3, 60.0};
  figures.bands.people = 3;
  figures.bands.skimmers = 5;
  std::vector<std::pair<std::string, std::vector<std::uint64_t>>> hours;
  hours.reserve(24);
  for (int hour = 0; hour < 24; ++hour) {
    // The label is padded to two digits, since the tests look for keys such as hours/05/40m. The 3
    // spots of 40m fall at 05 and the 4 of 20m at 17; the spot out of the plan is not in this
    // grid, so its total is 7.
    hours.push_back({(hour < 10 ? "0" : "") + std::to_string(hour), {hour == 5 ? 3u : 0u, hour == 17 ? 4u : 0u, 0}});
  }
  figures.hours = {context, GridOf({"40m", "20m", "out"}, hours)};
  std::vector<std::pair<std::string, std::vector<std::uint64_t>>> dayRows;
  for (std::size_t day = 0; day < days; ++day) {
    // One digit is appended to the date, so the labels are dates for up to ten days. Days after
    // the first are rows of zeros, which the page must still show.
    dayRows.push_back({"2026-12-2" + std::to_string(day), {day == 0 ? 3u : 0u, day == 0 ? 4u : 0u, 0}});
  }
  figures.days = {context, GridOf({"40m", "20m", "out"}, dayRows), {}};
  figures.spotters.context = context;
  figures.spotters.total = 8;
  figures.spotters.spotters = 2;
  // The shares are parts of the total of 8: 5/8 is 0.625 and 3/8 is 0.375. The second call is
  // markup, and a DX call below holds a double quote, so that the page has something to escape.
  figures.spotters.rows = {{1, "DL1ABC-#", 5, 0.625, true}, {2, "<img src=x onerror=alert(1)>", 3, 0.375, false}};
  figures.dx.context = context;
  figures.dx.total = 8;
  figures.dx.calls = 2;
  figures.dx.rows = {{1, "VP8/G4XYZ", 6, 0.75, {"40m", "20m"}, {"CW", "FT8"}}, {2, "K1\"A", 2, 0.25, {"40m"}, {"FT8"}}};
  figures.continents.context = context;
  figures.continents.ctyError = "/usr/share/hamradio-files/cty.dat: No such file or directory";
  return figures;
}

// data-key to data-value of every element that has both.
std::map<std::string, std::string> Figures(const std::string& page) {
  // The two attributes must stand side by side, in this order and in single quotes, or a figure is
  // not found. Keys and values come back still escaped, which is why a test looks for K1&quot;A.
  static const std::regex kFigure("data-key='([^']*)' data-value='([^']*)'");
  std::map<std::string, std::string> figures;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kFigure); it != std::sregex_iterator(); ++it) {
    // emplace keeps the first value and reports false for a key it already has, so a key used for
    // two figures fails whichever test reads the page.
    EXPECT_TRUE(figures.emplace((*it)[1], (*it)[2]).second) << "key twice: " << (*it)[1];
  }
  return figures;
}

// The pattern is a regular expression, so its special characters count as such, and matches do not
// overlap.
std::ptrdiff_t Occurrences(const std::string& page, const std::string& pattern) {
  // The iterator keeps a pointer to the expression, so it needs a named object that outlives the
  // count.
  const std::regex expression(pattern);
  return std::distance(std::sregex_iterator(page.begin(), page.end(), expression), std::sregex_iterator());
}

TEST(HtmlPage, EveryFigureStandsWithItsKeyAsTheViewsCountedIt) {
  const std::string page = RenderHtmlPage(SmallFigures(3));
  const auto figures = Figures(page);
  const std::map<std::string, std::string> expected = {
      {"headline/spots", "8"},
      {"headline/people", "3"},
      {"headline/skimmers", "5"},
      {"headline/spotters", "2"},
      {"headline/dx", "2"},
      {"headline/before", "5"},
      {"headline/change", "3"},
      {"bands/40m/CW", "1"},
      {"bands/20m/FT8", "4"},
      {"bands/40m/total", "3"},
      // The view's totals stand as it gives them: spots out of the plan have
      // no mode but count.
      {"bands/out/total", "1"},
      {"bands/out/change", "-1"},
      {"bands/total/FT8", "6"},
      {"bands/total/total", "8"},
      {"hours/05/40m", "3"},
      {"hours/17/20m", "4"},
      {"hours/17/40m", "0"},
      {"hours/total/total", "7"},
      {"days/2026-12-20/total", "7"},
      {"days/2026-12-22/20m", "0"},
      {"spotters/DL1ABC-#/spots", "5"},
      {"spotters/DL1ABC-#/share", "0.625"},
      {"dx/VP8/G4XYZ/spots", "6"},
      {"dx/K1&quot;A/share", "0.25"},
  };
  for (const auto& [key, value] : expected) {
    const auto found = figures.find(key);
    // ASSERT ends the test here, because the next line would otherwise read through the end
    // iterator.
    ASSERT_NE(found, figures.end()) << key;
    EXPECT_EQ(found->second, value) << key;
  }
  // 7 headline figures; bands 4 x 3 cells and 3 changes; hours 25 x 4;
  // days 4 x 4; 2 + 2 calls with spots and share.
  EXPECT_EQ(figures.size(), 7u + 15u + 100u + 16u + 8u);
  // The headline's change comes from totalChange: 8 spots against 5 before is 3 more, and 3/5 is
  // 60 %.
  EXPECT_NE(page.find("+3 (+60.0 %)"), std::string::npos);
  // 20m has 4 spots against none before, where a per cent would divide by zero, so the page says
  // "new".
  EXPECT_NE(page.find(">new<"), std::string::npos);
  // The spot out of the plan is a part of its bar of its own, and said in the legend.
  EXPECT_EQ(Occurrences(page, "<rect class='rest'[^>]*data-value='1'"), 1);
  EXPECT_NE(page.find("no mode (out of the plan)"), std::string::npos);
}

TEST(HtmlPage, NeedsNothingElseAndEscapesWhatItQuotes) {
  const std::string page = RenderHtmlPage(SmallFigures(3));
  EXPECT_NE(page.find(R"(<meta http-equiv="Content-Security-Policy" content="default-src 'none'; )"
                      R"(style-src 'unsafe-inline'; img-src data:">)"),
            std::string::npos);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  // The attribute src is searched for with its opening quote, because the escaped spotter's call
  // rightly leaves a bare src=x in the text. The href entry rules out links of any kind, even
  // within the page.
  for (const char* forbidden : {"<script", "<img", "<link", "<iframe", "src='", "src=\"", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
  }
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("Spots from <time datetime='2026-12-20T00:00:00Z'>"), std::string::npos);
  EXPECT_NE(page.find("to <time datetime='2026-12-23T00:00:00Z'>"), std::string::npos);
  EXPECT_NE(page.find("Made <time datetime='2026-12-23T00:05:00Z'>"), std::string::npos);
  EXPECT_NE(page.find("plan 2026 (version 3)"), std::string::npos);
}

// Checks both forms of a time: the exact one in the datetime attribute and the short one for
// people. The second title holds the characters that need escaping, and must come out escaped in
// the heading as well as in the title element.
TEST(HtmlPage, TitledWithTheNodesNameItsTimesToTheMinute) {
  const struct {
    std::string title;
    const char* until;
    const char* madeAt;
    std::vector<std::string> shown;
  } cases[] = {
      {"",
       "2026-12-23",
       "2026-12-23T00:05",
       {"<h1>Spots of the node</h1>",
        "<title>Spots of the node: spots 2026-12-20 00:00 to 2026-12-23 00:00 UTC</title>",
        "Spots from <time datetime='2026-12-20T00:00:00Z'>2026-12-20 00:00</time> to "
        "<time datetime='2026-12-23T00:00:00Z'>2026-12-23 00:00</time> UTC",
        "Made <time datetime='2026-12-23T00:05:00Z'>2026-12-23 00:05</time> UTC"}},
      // A period given to the second shows its seconds; the time made, never.
      {"EA3RC <node> & \"friends\"",
       "2026-12-23T18:30:15",
       "2026-12-23T18:31:59",
       {"<h1>EA3RC &lt;node&gt; &amp; &quot;friends&quot;</h1>",
        "<title>EA3RC &lt;node&gt; &amp; &quot;friends&quot;: spots 2026-12-20 00:00 to 2026-12-23 18:30:15 "
        "UTC</title>",
        "<time datetime='2026-12-23T18:30:15Z'>2026-12-23 18:30:15</time>",
        "Made <time datetime='2026-12-23T18:31:00Z'>2026-12-23 18:31</time>"}},
  };
  for (const auto& c : cases) {
    PageFigures figures = SmallFigures(3);
    figures.title = c.title;
    // The end is changed in the bands' context alone, so the title and the opening line must take
    // their period from there.
    figures.bands.context.period.until = *utc::ParseUtcTime(c.until);
    figures.madeAt = *utc::ParseUtcTime(c.madeAt);
    const std::string page = RenderHtmlPage(figures);
    for (const std::string& text : c.shown) EXPECT_NE(page.find(text), std::string::npos) << text;
    // The form with T and Z belongs in the attribute; just before the closing tag it would have
    // become the visible text. The time made is cut to the minute, not rounded: 18:31:59 shows as
    // 18:31.
    EXPECT_EQ(page.find(":00Z</time>"), std::string::npos) << c.until;
  }
}

// A period whose ends lie before the kept spots: the page says which one
// the counts counted, and says nothing of it otherwise.
TEST(HtmlPage, StatesTheWidenedPeriodItCounted) {
  PageFigures figures = SmallFigures(3);
  EXPECT_EQ(RenderHtmlPage(figures).find("Counted from"), std::string::npos);
  figures.bands.context.period = {*utc::ParseUtcTime("2026-12-20T05:30"), *utc::ParseUtcTime("2026-12-20T07:45")};
  // The asked period of 05:30 to 07:45 is widened outwards to whole hours, 05:00 to 08:00. Without
  // this value the page must be silent, as the first check shows.
  figures.bands.context.widened =
      views::Period{*utc::ParseUtcTime("2026-12-20T05"), *utc::ParseUtcTime("2026-12-20T08")};
  EXPECT_NE(
      RenderHtmlPage(figures).find("Counted from <time datetime='2026-12-20T05:00:00Z'>2026-12-20 05:00</time> to "
                                   "<time datetime='2026-12-20T08:00:00Z'>2026-12-20 08:00</time> UTC, by whole "
                                   "hours"),
      std::string::npos);
}

TEST(HtmlPage, LinesOfDaysOnlyPastTwoDaysAndContinentsOnlyWhereCounted) {
  const std::string twoDays = RenderHtmlPage(SmallFigures(2));
  EXPECT_EQ(twoDays.find("<polyline"), std::string::npos);
  // Two days from noon touch three.
  PageFigures fromNoon = SmallFigures(3);
  // Both ends are worked out from the old start before the assignment: noon of the 20th to noon of
  // the 22nd, exactly two days long. Three dates are touched, yet no lines are drawn, so the
  // length decides; the one second added below brings them.
  fromNoon.days.context.period = {fromNoon.days.context.period.since + utc::kSecondsPerDay / 2,
                                  fromNoon.days.context.period.since + 5 * utc::kSecondsPerDay / 2};
  EXPECT_EQ(RenderHtmlPage(fromNoon).find("<polyline"), std::string::npos);
  fromNoon.days.context.period.until += 1;
  EXPECT_NE(RenderHtmlPage(fromNoon).find("<polyline"), std::string::npos);
  EXPECT_NE(twoDays.find("days/2026-12-21/40m"), std::string::npos);
  EXPECT_NE(twoDays.find("No continents: /usr/share/hamradio-files/cty.dat: No such file or directory"),
            std::string::npos);
  EXPECT_EQ(twoDays.find("continents/"), std::string::npos);

  PageFigures figures = SmallFigures(3);
  // The error and the counts exclude each other on the page, so the error has to go before the
  // continents' tables can appear.
  figures.continents.ctyError.reset();
  figures.continents.ctyPath = "cty.dat";
  figures.continents.ctyVersion = "VER20261218";
  figures.continents.spotters = GridOf({"40m", "20m", "out"}, {{"EU", {3, 1, 0}}, {"NA", {0, 3, 0}}});
  figures.continents.dx = GridOf({"40m", "20m", "out"}, {{"SA", {3, 4, 0}}, {"?", {0, 0, 1}}});
  figures.continents.entities = {{1, "Falkland Islands", "VP8", "SA", true, 6},
                                 {2, "Vienna Intl Ctr", "*4U1V", "EU", false, 2}};
  const std::string page = RenderHtmlPage(figures);
  // A small chart with its line for each band with spots: "out" has none.
  EXPECT_EQ(Occurrences(page, "<polyline"), 2);
  EXPECT_EQ(Occurrences(page, "data-series='(40m|20m)'"), 2);
  EXPECT_EQ(Occurrences(page, "<title>2026-12-2[0-2] out: "), 0);
  EXPECT_EQ(page.find("No continents"), std::string::npos);
  EXPECT_NE(page.find("cty.dat (VER20261218)"), std::string::npos);
  const auto counted = Figures(page);
  EXPECT_EQ(counted.at("continents/spotter/NA/20m"), "3");
  EXPECT_EQ(counted.at("continents/spotter/total/total"), "7");
  EXPECT_EQ(counted.at("continents/dx/?/out"), "1");
  EXPECT_EQ(counted.at("entities/VP8/spots"), "6");
  EXPECT_NE(page.find("Vienna Intl Ctr <small>(not DXCC)</small>"), std::string::npos);
}

// Rows of zeros, grids without rows and empty rankings all have to give a finished page, down to
// its closing tag.
TEST(HtmlPage, AnEmptyPeriodStillMakesAWholePage) {
  PageFigures figures = SmallFigures(1);
  figures.bands.context.spots = 0;
  figures.bands.grid = GridOf({"CW", "FT8"}, {{"40m", {0, 0}}, {"20m", {0, 0}}});
  // With no changes for two rows the sizes differ, so the bands' table leaves out its change
  // column.
  figures.bands.changes.clear();
  figures.bands.totalChange = {};
  figures.hours.grid = GridOf({"40m"}, {});
  figures.days.grid = GridOf({"40m"}, {{"2026-12-20", {0}}});
  figures.spotters.rows.clear();
  figures.dx.rows.clear();
  const std::string page = RenderHtmlPage(figures);
  EXPECT_NE(page.find("data-key='bands/total/total' data-value='0'"), std::string::npos);
  EXPECT_NE(page.find("No spots in this period."), std::string::npos);
  // No empty chart frames: bands and hours say there is nothing to draw.
  EXPECT_EQ(Occurrences(page, "<p class='note'>No spots to draw.</p>"), 2);
  EXPECT_EQ(page.find("<svg"), std::string::npos);
  // One such row comes from the table of spotters and one from that of DX.
  EXPECT_EQ(Occurrences(page, ">no spots<"), 2);
  // A share or per cent divided by a total of 0 would print as one of these. The search covers the
  // whole page, so no word or style rule in it may contain these letters either.
  EXPECT_EQ(page.find("nan"), std::string::npos);
  EXPECT_EQ(page.find("inf"), std::string::npos);
  // The closing tag and its line break are 8 characters.
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace dxtally::history::render
