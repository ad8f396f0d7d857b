#include "history/render/html_page.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace dxtally::history::render {
namespace {

PageFigures SmallFigures(std::size_t days) {
  PageFigures figures;
  figures.since = "2026-12-20T00:00:00Z";
  figures.until = "2026-12-23T00:00:00Z";
  figures.madeAt = "2026-12-23T00:05:00Z";
  figures.plan = "2026";
  figures.who = "all";
  figures.headline = {7, 3, 4, 2, 3, std::nullopt};
  figures.bandModes = {{"40m", "20m"}, {"CW", "FT8"}, {{1, 2}, {0, 4}}};
  for (int hour = 0; hour < 24; ++hour) {
    figures.hourBands.rowLabels.push_back((hour < 10 ? "0" : "") + std::to_string(hour));
    figures.hourBands.counts.push_back({hour == 5 ? 3u : 0u, hour == 17 ? 4u : 0u});
  }
  figures.hourBands.columnLabels = {"40m", "20m"};
  figures.dayBands.columnLabels = {"40m", "20m"};
  for (std::size_t day = 0; day < days; ++day) {
    figures.dayBands.rowLabels.push_back("2026-12-2" + std::to_string(day));
    figures.dayBands.counts.push_back({day == 0 ? 3u : 0u, day == 0 ? 4u : 0u});
  }
  figures.topSpotters = {{"DL1ABC", 4, 57.14, ""}, {"<img src=x onerror=alert(1)>", 3, 42.86, ""}};
  figures.topDx = {{"VP8/G4XYZ", 5, 71.43, "20m FT8, 40m CW"}, {"K1\"A", 2, 28.57, "40m CW"}};
  figures.continentsNote = "No country file: the continents are not shown.";
  return figures;
}

// data-key to data-value of every element that has both.
std::map<std::string, std::string> Figures(const std::string& page) {
  static const std::regex kFigure("data-key=\"([^\"]*)\" data-value=\"([^\"]*)\"");
  std::map<std::string, std::string> figures;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kFigure); it != std::sregex_iterator(); ++it) {
    EXPECT_TRUE(figures.emplace((*it)[1], (*it)[2]).second) << "key twice: " << (*it)[1];
  }
  return figures;
}

TEST(HtmlPage, EveryFigureStandsWithItsKeyAndTheTotalsAddUp) {
  const std::string page = RenderHtmlPage(SmallFigures(3));
  const auto figures = Figures(page);
  const std::map<std::string, std::string> expected = {
      {"headline/spots", "7"},        {"headline/people", "3"},
      {"headline/skimmers", "4"},     {"headline/spotters", "2"},
      {"headline/dx", "3"},           {"bands/40m/CW", "1"},
      {"bands/40m/FT8", "2"},         {"bands/20m/CW", "0"},
      {"bands/20m/FT8", "4"},         {"bands/40m/total", "3"},
      {"bands/total/FT8", "6"},       {"bands/total/total", "7"},
      {"hours/05/40m", "3"},          {"hours/17/20m", "4"},
      {"hours/17/40m", "0"},          {"hours/total/total", "7"},
      {"days/2026-12-20/total", "7"}, {"days/2026-12-22/20m", "0"},
      {"spotters/DL1ABC/spots", "4"}, {"spotters/DL1ABC/share", "57.14"},
      {"dx/VP8/G4XYZ/spots", "5"},    {"dx/K1&quot;A/share", "28.57"},
  };
  for (const auto& [key, value] : expected) {
    const auto found = figures.find(key);
    ASSERT_NE(found, figures.end()) << key;
    EXPECT_EQ(found->second, value) << key;
  }
  // 2 bands x 2 modes, 24 hours x 2 bands and 3 days x 2 bands, each with
  // its row and column totals; 5 headline figures; 2 + 2 calls with spots
  // and share.
  EXPECT_EQ(figures.size(), 9u + 75u + 12u + 5u + 8u);
  EXPECT_EQ(page.find("headline/previous"), std::string::npos);
}

TEST(HtmlPage, NeedsNothingElseAndEscapesWhatItQuotes) {
  const std::string page = RenderHtmlPage(SmallFigures(3));
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                      "style-src 'unsafe-inline'; img-src data:\">"),
            std::string::npos);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  for (const char* forbidden : {"<script", "<img", "<link", "<iframe", "src=\"", "href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(forbidden), std::string::npos) << forbidden;
  }
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_NE(page.find("From <time datetime=\"2026-12-20T00:00:00Z\">"), std::string::npos);
  EXPECT_NE(page.find("Made <time datetime=\"2026-12-23T00:05:00Z\">"), std::string::npos);
}

TEST(HtmlPage, LinesOfDaysOnlyPastTwoDaysAndContinentsOnlyWhereCounted) {
  const std::string twoDays = RenderHtmlPage(SmallFigures(2));
  EXPECT_EQ(twoDays.find("<polyline"), std::string::npos);
  EXPECT_NE(twoDays.find("days/2026-12-21/40m"), std::string::npos);
  EXPECT_NE(twoDays.find("No country file: the continents are not shown."), std::string::npos);
  EXPECT_EQ(twoDays.find("continents/"), std::string::npos);

  PageFigures figures = SmallFigures(3);
  figures.spotterContinents = CountGrid{{"EU", "NA"}, {"40m", "20m"}, {{3, 1}, {0, 3}}};
  figures.headline.previousSpots = 14;
  const std::string page = RenderHtmlPage(figures);
  const std::regex polyline("<polyline");
  EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), polyline), std::sregex_iterator()), 2);
  EXPECT_EQ(page.find("No country file"), std::string::npos);
  const auto counted = Figures(page);
  EXPECT_EQ(counted.at("continents/spotter/NA/20m"), "3");
  EXPECT_EQ(counted.at("continents/spotter/total/total"), "7");
  EXPECT_EQ(counted.at("headline/previous"), "14");
  EXPECT_NE(page.find("\xE2\x88\x92"
                      "7 (\xE2\x88\x92"
                      "50.0 %)"),
            std::string::npos);
  EXPECT_EQ(page.find("continents/dx/"), std::string::npos);
}

TEST(HtmlPage, AnEmptyPeriodStillMakesAWholePage) {
  PageFigures figures = SmallFigures(0);
  figures.headline = {};
  figures.bandModes.counts = {{0, 0}, {0, 0}};
  for (auto& row : figures.hourBands.counts) row = {0, 0};
  figures.topSpotters.clear();
  figures.topDx.clear();
  const std::string page = RenderHtmlPage(figures);
  EXPECT_NE(page.find("data-key=\"bands/total/total\" data-value=\"0\""), std::string::npos);
  EXPECT_NE(page.find("no spots"), std::string::npos);
  EXPECT_EQ(page.find("nan"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

}  // namespace
}  // namespace dxtally::history::render
