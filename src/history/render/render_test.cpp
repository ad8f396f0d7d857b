/*
 * Checks the history views as they come out in text tables, JSON, CSV and Prometheus metrics. A
 * fixture builds a store of sample spots, a test runs one of the views::Compute functions on it,
 * and the rendered result is compared with exact text or parsed again. The formats draw on the
 * same spots, 8 in the day asked for and 3 in the day before, so a change to the sample data moves
 * expected numbers in many tests. The tests of CSV quoting, JSON escaping and table cells need no
 * store and call the writers directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/text_encoding.h"
#include "history/hand_store.h"
#include "history/render/csv_views.h"
#include "history/render/json_views.h"
#include "history/render/json_writer.h"
#include "history/render/prometheus.h"
#include "history/render/text_table.h"
#include "history/render/text_views.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"
#include "history/views/views.h"

namespace dxtally::history::render {
namespace {

using nlohmann::json;
using testing::Utc;

// GoogleTest makes a new fixture for each test, so a store is built every time and nothing one
// test does to its members reaches another. Members are destroyed in reverse order: keep dir
// declared before db, so that the database goes while the directory object still exists.
struct RenderTest : ::testing::Test {
  void SetUp() override {
    testing::MakeHandStore(dir.Path("store.sqlite"), testing::SampleSpots(), "2026-12-23");
    db = store::OpenStore(dir.Path("store.sqlite"), store::Access::kRead);
    request.period = {Utc("2026-12-23"), Utc("2026-12-24")};
    // ParseCty's result is false on success, and the table lands in the member. A failed ASSERT in
    // SetUp keeps the test body from running on a half-filled table.
    ASSERT_FALSE(cty::ParseCty(testing::kSampleCty, cty));
  }
  // The path is what the view reports as its source; the table itself comes from kSampleCty. The
  // last argument takes the reason why a table could not be loaded, here none.
  views::ContinentsView Continents() const {
    return views::ComputeContinents(db, request, &cty, "cty.dat", std::nullopt);
  }
  testing::TempDir dir;
  store::Database db;
  views::Request request;
  cty::CtyTable cty;
};

// Every line of a text view fits 80 columns.
void ExpectNarrow(const std::string& text) {
  // size() counts bytes, so a letter that takes two bytes in UTF-8 counts twice. For the ASCII
  // samples bytes and columns are the same.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// Compares whole tables, so a change of width, order or wording fails here. Modes and bands
// without spots are left out, but 80m keeps its row because the day before had a spot there. Rows
// with equal spots go by call or name: AA1AA, OH2BH, W3LPL-#.
TEST_F(RenderTest, EachViewAsText) {
  struct Case {
    std::string name;
    std::string text;
    std::string expected;
  };
  // A copy, since the other cases still need the request for all bands.
  auto spotters20m = request;
  spotters20m.band = "20m";
  // The spot out of band has no mode, so the mode columns add up to 3+2+2 = 7 while the total is
  // 8. Changes are against the day before: 20m goes from 2 to 5, which is +3 or +150%, and 40m had
  // 0, which allows no percentage and reads "new". Shares are of the spots the view counts: DL1AA
  // has 2 of the 5 on 20m, 40.0%, and K1ABC has 3 of all 8, 37.5%.
  const Case cases[] = {
      {"bands", BandsText(views::ComputeBands(db, request)),
       "Spots by band and mode\n"
       "2026-12-23T00:00:00Z to 2026-12-24T00:00:00Z, plan 2026, people and skimmers\n"
       "\n"
       "band  CW SSB FT8 total before change     %\n"
       "----- -- --- --- ----- ------ ------ -----\n"
       "80m    0   0   0     0      1     -1 -100%\n"
       "40m    2   0   0     2      0     +2   new\n"
       "20m    1   2   2     5      2     +3 +150%\n"
       "out    0   0   0     1      0     +1   new\n"
       "total  3   2   2     8      3     +5 +167%\n"
       "\n"
       "people 5, skimmers 3\n"
       "before: 2026-12-22T00:00:00Z to 2026-12-23T00:00:00Z\n"},
      {"spotters --band 20m", SpottersText(views::ComputeSpotters(db, spotters20m)),
       "Top spotters on 20m\n"
       "2026-12-23T00:00:00Z to 2026-12-24T00:00:00Z, plan 2026, people and skimmers\n"
       "\n"
       "# spotter spots share kind\n"
       "- ------- ----- ----- -------\n"
       "1 DL1AA       2 40.0% person\n"
       "2 AA1AA       1 20.0% person\n"
       "3 OH2BH       1 20.0% person\n"
       "4 W3LPL-#     1 20.0% skimmer\n"
       "\n"
       "4 spotters, 5 spots\n"},
      {"dx", DxText(views::ComputeDx(db, request)),
       "Most spotted DX\n"
       "2026-12-23T00:00:00Z to 2026-12-24T00:00:00Z, plan 2026, people and skimmers\n"
       "\n"
       "# dx         spots share bands   modes\n"
       "- ---------- ----- ----- ------- ------\n"
       "1 K1ABC          3 37.5% 40m,20m CW,FT8\n"
       "2 JA1XX          2 25.0% 20m     SSB\n"
       "3 DL1XYZ         1 12.5% out     none\n"
       "4 EA8/DL1XYZ     1 12.5% 40m     CW\n"
       "5 KH6ABC         1 12.5% 20m     CW\n"
       "\n"
       "5 DX calls, 8 spots\n"},
      {"continents", ContinentsText(Continents()),
       "Continents and entities\n"
       "2026-12-23T00:00:00Z to 2026-12-24T00:00:00Z, plan 2026, people and skimmers\n"
       "\n"
       "Spotter's continent by band\n"
       "cont  40m 20m out total\n"
       "----- --- --- --- -----\n"
       "AF      0   0   1     1\n"
       "EU      0   3   0     3\n"
       "NA      2   2   0     4\n"
       "total   2   5   1     8\n"
       "\n"
       "DX's continent by band\n"
       "cont  40m 20m out total\n"
       "----- --- --- --- -----\n"
       "AF      1   0   0     1\n"
       "AS      0   2   0     2\n"
       "EU      0   0   1     1\n"
       "NA      1   2   0     3\n"
       "OC      0   1   0     1\n"
       "total   2   5   1     8\n"
       "\n"
       "Most spotted entities\n"
       "# entity               prefix cont spots\n"
       "- -------------------- ------ ---- -----\n"
       "1 United States        K      NA       3\n"
       "2 Japan                JA     AS       2\n"
       "3 Canary Islands       EA8    AF       1\n"
       "4 Fed. Rep. of Germany DL     EU       1\n"
       "5 Hawaii               KH6    OC       1\n"
       "\n"
       "cty.dat: cty.dat\n"},
  };
  for (const auto& c : cases) {
    // Adds the case's name to a failure; ExpectNarrow by itself reports only the line that is too
    // long.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, c.expected);
    ExpectNarrow(c.text);
  }
}

// Searches for single rows. Each row's pattern starts and ends with a newline, so that it matches
// a complete line and not a row with a further column.
TEST_F(RenderTest, GridsAsTextKeepToTheirColumns) {
  auto twoDays = request;
  // Only the start moves, one day back, so the grid has two rows: 3 spots on the first day and 8
  // on the second.
  twoDays.period.since = Utc("2026-12-22");
  const std::string hours = HoursText(views::ComputeHours(db, request));
  const std::string days = DaysText(views::ComputeDays(db, twoDays));
  ExpectNarrow(hours);
  ExpectNarrow(days);
  EXPECT_NE(hours.find("hour  40m 20m out total\n"), std::string::npos) << hours;
  EXPECT_NE(hours.find("\n00      2   2   0     4\n"), std::string::npos) << hours;
  // An hour without spots keeps its row, while a band without spots gets no column.
  EXPECT_NE(hours.find("\n12      0   0   0     0\n"), std::string::npos) << hours;
  EXPECT_NE(hours.find("\ntotal   2   5   1     8\n"), std::string::npos) << hours;
  EXPECT_NE(days.find("day        80m 40m 20m out total\n"), std::string::npos) << days;
  EXPECT_NE(days.find("\n2026-12-22   1   0   2   0     3\n"), std::string::npos) << days;
  EXPECT_NE(days.find("\n2026-12-23   0   2   5   1     8\n"), std::string::npos) << days;

  // Neither this period nor the one before it holds a spot. The table then has no mode columns,
  // and the total row ends after the change, since 0 against 0 has no percentage.
  auto empty = request;
  empty.period = {Utc("2025-01-01"), Utc("2025-01-02")};
  const std::string none = BandsText(views::ComputeBands(db, empty));
  EXPECT_NE(none.find("\nNo spots in this period.\n"), std::string::npos) << none;
  EXPECT_NE(none.find("\ntotal     0      0      0\n"), std::string::npos) << none;

  // With a null table the view carries the given reason, and the text shows it after "No
  // continents:".
  const std::string noCty = ContinentsText(
      views::ComputeContinents(db, request, nullptr, "/x/cty.dat", "/x/cty.dat: No such file or directory"));
  EXPECT_NE(noCty.find("\nNo continents: /x/cty.dat: No such file or directory\n"), std::string::npos) << noCty;
}

// json::parse throws on malformed text, which fails the test, so each parse checks the syntax too.
// Comparing whole objects ignores the order of keys, but the order of an array counts.
TEST_F(RenderTest, EachViewAsJsonReadsBack) {
  const json bands = json::parse(BandsJson(views::ComputeBands(db, request)));
  EXPECT_EQ(bands["schema"], 1);
  EXPECT_EQ(bands["view"], "bands");
  EXPECT_EQ(bands["period"]["since"], "2026-12-23T00:00:00Z");
  EXPECT_EQ(bands["period"]["until"], "2026-12-24T00:00:00Z");
  EXPECT_EQ(bands["plan"], "2026");
  EXPECT_EQ(bands["plan_version"], "1");
  EXPECT_EQ(bands["who"], "all");
  EXPECT_EQ(bands["spots"], 8);
  EXPECT_EQ(bands["empty"], false);
  EXPECT_EQ(bands["people"], 5);
  EXPECT_EQ(bands["skimmers"], 3);
  EXPECT_EQ(bands["before_period"]["since"], "2026-12-22T00:00:00Z");
  // Unlike the text, JSON keeps bands without spots and puts "out" last, at index 18. The indexes
  // below rest on this order: 80m is 3, 40m is 5 and 20m is 7. ASSERT stops the test first if the
  // size is wrong, because reading a const array past its end is undefined.
  ASSERT_EQ(bands["bands"].size(), 19u);
  const json& b20 = bands["bands"][7];
  EXPECT_EQ(b20["band"], "20m");
  // Modes without spots are present as 0, so a reader can look up any of the ten. Here they add up
  // to the band's 5 spots.
  EXPECT_EQ(b20["counts"], (json{{"CW", 1},
                                 {"SSB", 2},
                                 {"FT8", 2},
                                 {"FT4", 0},
                                 {"RTTY", 0},
                                 {"DIGI", 0},
                                 {"FM", 0},
                                 {"SAT", 0},
                                 {"BEACON", 0},
                                 {"UNKNOWN", 0}}));
  EXPECT_EQ(b20["spots"], 5);
  EXPECT_EQ(b20["before"], 2);
  EXPECT_EQ(b20["change"], 3);
  // 3 more than 2 is 150: a percentage, whereas the shares further down are fractions of 1.
  EXPECT_EQ(b20["change_percent"], 150.0);
  EXPECT_EQ(b20["new"], false);
  const json& b40 = bands["bands"][5];
  EXPECT_EQ(b40["band"], "40m");
  // Nothing can be divided by the 0 spots before, so the percentage is null and the separate flag
  // says why.
  EXPECT_TRUE(b40["change_percent"].is_null());
  EXPECT_EQ(b40["new"], true);
  EXPECT_EQ(bands["bands"][3]["change_percent"], -100.0);
  EXPECT_EQ(bands["bands"][18]["band"], "out");
  EXPECT_EQ(bands["bands"][18]["spots"], 1);
  EXPECT_EQ(bands["total"]["spots"], 8);
  EXPECT_EQ(bands["total"]["before"], 3);
  // 500/3 has no exact binary form, and its last bit can depend on the order of multiplying and
  // dividing, hence the tolerance.
  EXPECT_NEAR(bands["total"]["change_percent"].get<double>(), 500.0 / 3.0, 1e-12);

  const json hours = json::parse(HoursJson(views::ComputeHours(db, request)));
  EXPECT_EQ(hours["view"], "hours");
  ASSERT_EQ(hours["hours"].size(), 24u);
  // The hour is a two-digit string and not a number.
  EXPECT_EQ(hours["hours"][0]["hour"], "00");
  EXPECT_EQ(hours["hours"][0]["counts"]["20m"], 2);
  EXPECT_EQ(hours["hours"][0]["counts"]["40m"], 2);
  EXPECT_EQ(hours["hours"][0]["spots"], 4);
  EXPECT_EQ(hours["hours"][23]["counts"]["out"], 1);
  EXPECT_EQ(hours["columns"].size(), 19u);
  EXPECT_EQ(hours["total"]["spots"], 8);

  auto twoDays = request;
  twoDays.period.since = Utc("2026-12-22");
  const json days = json::parse(DaysJson(views::ComputeDays(db, twoDays)));
  ASSERT_EQ(days["days"].size(), 2u);
  EXPECT_EQ(days["days"][0]["day"], "2026-12-22");
  EXPECT_EQ(days["days"][0]["counts"]["80m"], 1);
  EXPECT_EQ(days["days"][1]["counts"]["20m"], 5);
  EXPECT_EQ(days["total"]["spots"], 11);

  // The limit cuts the rows only. The view still counts all 8 spots and all 5 spotters, so the
  // shares stay 3/8 = 0.375 and 2/8 = 0.25 and are not parts of the 5 spots listed.
  auto top2 = request;
  top2.top = 2;
  const json spotters = json::parse(SpottersJson(views::ComputeSpotters(db, top2)));
  EXPECT_TRUE(spotters["band"].is_null());
  EXPECT_EQ(spotters["top"], 2);
  EXPECT_EQ(spotters["total"], 8);
  EXPECT_EQ(spotters["spotters"], 5);
  EXPECT_EQ(spotters["rows"], json::parse(R"([{"rank":1,"call":"W3LPL-#","spots":3,"share":0.375,"skimmer":true},
                                             {"rank":2,"call":"DL1AA","spots":2,"share":0.25,"skimmer":false}])"));

  // The bands of a call follow the order of the band rows, not the number of spots: K1ABC has 1
  // spot on 40m and 2 on 20m, and 40m comes first.
  const json dx = json::parse(DxJson(views::ComputeDx(db, request)));
  EXPECT_EQ(dx["calls"], 5);
  EXPECT_EQ(dx["rows"][0], json::parse(R"({"rank":1,"call":"K1ABC","spots":3,"share":0.375,
                                           "bands":["40m","20m"],"modes":["CW","FT8"]})"));
  EXPECT_EQ(dx["rows"][3]["call"], "EA8/DL1XYZ");

  const json continents = json::parse(ContinentsJson(Continents()));
  EXPECT_EQ(continents["cty"], json::parse(R"({"path":"cty.dat","version":"","error":null})"));
  // Continents without spots keep their rows in JSON, so positions differ from the text: EU is at
  // index 3 here but is the second row of the text table.
  EXPECT_EQ(continents["spotter_continents"]["rows"][3]["continent"], "EU");
  EXPECT_EQ(continents["spotter_continents"]["rows"][3]["counts"]["20m"], 3);
  EXPECT_EQ(continents["dx_continents"]["rows"][2]["continent"], "AS");
  EXPECT_EQ(continents["dx_continents"]["rows"][2]["spots"], 2);
  EXPECT_EQ(continents["dx_continents"]["total"]["spots"], 8);
  ASSERT_EQ(continents["entities"].size(), 5u);
  EXPECT_EQ(continents["entities"][0], json::parse(R"({"rank":1,"name":"United States","prefix":"K",
                                                       "continent":"NA","dxcc":true,"spots":3})"));
}

// Each record repeats the counted period, so it keeps its meaning when taken out of the file.
// Shares are fractions here, 0.375 where the text has 37.5%.
TEST_F(RenderTest, EachViewAsCsv) {
  EXPECT_EQ(SpottersCsv(views::ComputeSpotters(db, request)),
            "rank,spotter,spots,share,kind,counted_since,counted_until\r\n"
            "1,W3LPL-#,3,0.375,skimmer,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "2,DL1AA,2,0.25,person,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "3,AA1AA,1,0.125,person,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "4,EA8ZZ,1,0.125,person,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "5,OH2BH,1,0.125,person,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n");
  // Several bands or modes in one cell are joined by spaces, which need no quoting as commas
  // would.
  EXPECT_EQ(DxCsv(views::ComputeDx(db, request)),
            "rank,dx,spots,share,bands,modes,counted_since,counted_until\r\n"
            "1,K1ABC,3,0.375,40m 20m,CW FT8,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "2,JA1XX,2,0.25,20m,SSB,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "3,DL1XYZ,1,0.125,out,none,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "4,EA8/DL1XYZ,1,0.125,40m,CW,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"
            "5,KH6ABC,1,0.125,20m,CW,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n");
  const std::string bands = BandsCsv(views::ComputeBands(db, request));
  // The 2200m record shows a band with no spots now or before: its change is 0 and its
  // change_percent is blank.
  EXPECT_TRUE(
      bands.starts_with("band,CW,SSB,FT8,FT4,RTTY,DIGI,FM,SAT,BEACON,UNKNOWN,total,before,change,"
                        "change_percent,counted_since,counted_until\r\n2200m,0,0,0,0,0,0,0,0,0,0,0,0,0,,2026-12-23T00:"
                        "00:00Z,2026-12-24T00:00:00Z\r\n"))
      << bands;
  // The change_percent column also holds "new" where the count before was 0, so it cannot be read
  // as purely numeric. Starting the search at the previous record's CRLF makes it match from the
  // first cell.
  for (const char* line :
       {"\r\n80m,0,0,0,0,0,0,0,0,0,0,0,1,-1,-100,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n",
        "\r\n40m,2,0,0,0,0,0,0,0,0,0,2,0,2,new,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n",
        "\r\n20m,1,2,2,0,0,0,0,0,0,0,5,2,3,150,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n",
        "\r\nout,0,0,0,0,0,0,0,0,0,0,1,0,1,new,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n",
        "\r\ntotal,3,2,2,0,0,0,0,0,0,0,8,3,5,166.66666666666666,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"})
    EXPECT_NE(bands.find(line), std::string::npos) << line;
  const std::string hours = HoursCsv(views::ComputeHours(db, request));
  // After the hour come 19 band cells and the total: 2 on 40m, the sixth, and 2 on 20m, the
  // eighth, make 4.
  EXPECT_NE(hours.find("\r\n00,0,0,0,0,0,2,0,2,0,0,0,0,0,0,0,0,0,0,0,4,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"),
            std::string::npos)
      << hours;
  const std::string continents = ContinentsCsv(Continents());
  // Three tables share one header, and the first cell says which table a record belongs to. Cells
  // that do not apply stay blank: a continent has no rank, name or prefix, and an entity has no
  // counts by band.
  EXPECT_TRUE(continents.starts_with("table,rank,name,prefix,continent,dxcc,2200m,"));
  for (const char* line : {"\r\nspotter_continents,,,,EU,,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,0,0,0,3,2026-12-23T00:00:00Z,"
                           "2026-12-24T00:00:00Z\r\n",
                           "\r\ndx_continents,,,,total,,0,0,0,0,0,2,0,5,0,0,0,0,0,0,0,0,0,0,1,8,2026-12-23T00:00:00Z,"
                           "2026-12-24T00:00:00Z\r\n",
                           "\r\nentities,4,Fed. Rep. of "
                           "Germany,DL,EU,yes,,,,,,,,,,,,,,,,,,,,1,2026-12-23T00:00:00Z,2026-12-24T00:00:00Z\r\n"})
    EXPECT_NE(continents.find(line), std::string::npos) << line;
}

TEST(Csv, QuotesByRfc4180) {
  // A space causes no quoting; a comma, a quote, an LF or a CR does. An empty last field leaves a
  // trailing comma, and a record without fields is still a line end.
  EXPECT_EQ(CsvRecord({"a", "b c", ""}), "a,b c,\r\n");
  EXPECT_EQ(CsvRecord({"a,b", "say \"hi\"", "two\nlines", "cr\r"}),
            "\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\r\n");
  EXPECT_EQ(CsvRecord({}), "\r\n");
}

// A name read from a file may hold an ESC or a BEL: the text table shows it
// escaped, so that it cannot act on the terminal; Latin-1 becomes UTF-8.
TEST(TextTableCells, ControlBytesAreEscapedAndStrayBytesAreLatin1) {
  // ESC and BEL each turn into four visible characters, \x1b and \x07. In the second row each lone
  // byte e9 becomes the two bytes c3 a9.
  const std::string table = TextTable({"call", "spots"}, {{"K1\x1b[2J\a", "3"}, {"\xe9t\xe9", "1"}});
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
  EXPECT_NE(table.find("K1\\x1b[2J\\x07 "), std::string::npos) << table;
  EXPECT_NE(table.find("\xc3\xa9t\xc3\xa9 "), std::string::npos) << table;
}

TEST(Json, WriterEscapesAndTakesStrayBytesAsLatin1) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  // Bytes pass unchanged only as part of a whole and valid UTF-8 sequence; otherwise each one is a
  // Latin-1 character of its own, so c0 af becomes U+00C0 and U+00AF, written c3 80 c2 af. DEL is
  // escaped although JSON does not require it. The NUL case needs its explicit length, since a
  // string_view made from the bare literal would be empty.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {R"(q"b\s/)", R"("q\"b\\s/")"},
      {"\n\r\t\x01\x7f", R"("\n\r\t\u0001\u007f")"},
      {"US-1044\xa0Lake", "\"US-1044\xc2\xa0Lake\""},  // a Latin-1 no-break space
      {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},  // already UTF-8
      {"\xe2\x82\xac", "\"\xe2\x82\xac\""},
      {"\xf0\x9f\x93\xbb", "\"\xf0\x9f\x93\xbb\""},
      {"\xc0\xaf", "\"\xc3\x80\xc2\xaf\""},              // an overlong form is two Latin-1 bytes
      {"\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\xc2\x80\""},  // a surrogate is not UTF-8
      {"\xe2\x82", "\"\xc3\xa2\xc2\x82\""},              // cut short
      {std::string_view("\0", 1), R"("\u0000")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonQuote(c.in), c.out) << c.in;
    // The same characters, unquoted, for the text tables.
    if (c.in.find_first_of("\"\\\n\r\t\x01\x7f", 0) == std::string_view::npos && !c.in.starts_with('\0')) {
      // Inputs that JSON escapes are kept out, because there the two functions differ. NUL has its
      // own test in the condition: find_first_of reads its set as a C string, which cannot contain
      // one.
      EXPECT_EQ("\"" + base::AsUtf8(c.in) + "\"", c.out) << c.in;
    }
    // accept checks the UTF-8 as well as the syntax, so a stray byte that got through would fail
    // here.
    EXPECT_TRUE(json::accept(JsonQuote(c.in))) << c.in;
  }
  // No call asks for a comma: the writer sets them between values, and none after a key or an
  // opening bracket.
  JsonWriter w;
  JsonBeginObject(w);
  JsonKey(w, "a");
  JsonBeginArray(w);
  JsonNumber(w, std::int64_t{-3});
  JsonNumber(w, 0.1);
  // Infinity has no form in JSON and comes out as null.
  JsonNumber(w, 1.0 / 0.0);
  JsonBool(w, true);
  JsonNull(w);
  JsonBeginObject(w);
  JsonEndObject(w);
  JsonEndArray(w);
  JsonKey(w, "b");
  // The largest 64-bit value shows that unsigned numbers keep every digit; a double would round it
  // up to 18446744073709551616.
  JsonNumber(w, std::uint64_t{18446744073709551615u});
  JsonEndObject(w);
  EXPECT_EQ(w.out, R"({"a":[-3,0.1,null,true,null,{}],"b":18446744073709551615})");
}

TEST_F(RenderTest, PrometheusText) {
  // At 00:20 the last complete hour is 23:00 to 00:00, and the last 24 are the same day the other
  // tests ask for, hence 8 again. Only combinations that had spots get a series, and those of the
  // day add up to the total: 1+1+1+2+2+1 = 8. They are sorted as text, so 20m comes before 40m,
  // the reverse of the tables.
  const std::string text = PrometheusText(views::ComputeMetrics(db, "2026", Utc("2026-12-24T00:20")));
  EXPECT_EQ(text,
            "# HELP dxtally_spots_last_hour Spots of the last complete UTC hour, by band, mode and kind (person or "
            "skimmer), plan 2026.\n"
            "# TYPE dxtally_spots_last_hour gauge\n"
            "dxtally_spots_last_hour{band=\"20m\",mode=\"CW\",kind=\"person\"} 1\n"
            "dxtally_spots_last_hour{band=\"out\",mode=\"none\",kind=\"person\"} 1\n"
            "# HELP dxtally_spots_last_hour_all Spots of the last complete UTC hour, every band (out included), mode "
            "and kind, plan 2026.\n"
            "# TYPE dxtally_spots_last_hour_all gauge\n"
            "dxtally_spots_last_hour_all 2\n"
            "# HELP dxtally_spots_last_day Spots of the last 24 complete UTC hours, by band, mode and kind "
            "(person or skimmer), plan 2026.\n"
            "# TYPE dxtally_spots_last_day gauge\n"
            "dxtally_spots_last_day{band=\"20m\",mode=\"CW\",kind=\"person\"} 1\n"
            "dxtally_spots_last_day{band=\"20m\",mode=\"FT8\",kind=\"person\"} 1\n"
            "dxtally_spots_last_day{band=\"20m\",mode=\"FT8\",kind=\"skimmer\"} 1\n"
            "dxtally_spots_last_day{band=\"20m\",mode=\"SSB\",kind=\"person\"} 2\n"
            "dxtally_spots_last_day{band=\"40m\",mode=\"CW\",kind=\"skimmer\"} 2\n"
            "dxtally_spots_last_day{band=\"out\",mode=\"none\",kind=\"person\"} 1\n"
            "# HELP dxtally_spots_last_day_all Spots of the last 24 complete UTC hours, every band (out included), "
            "mode and kind, plan 2026.\n"
            "# TYPE dxtally_spots_last_day_all gauge\n"
            "dxtally_spots_last_day_all 8\n"
            "# HELP dxtally_import_lines_read_total Lines and records that imports have read.\n"
            "# TYPE dxtally_import_lines_read_total counter\n"
            "dxtally_import_lines_read_total 14\n"
            "# HELP dxtally_import_lines_rejected_total Lines that imports have rejected.\n"
            "# TYPE dxtally_import_lines_rejected_total counter\n"
            "dxtally_import_lines_rejected_total 2\n"
            "# HELP dxtally_import_spots_added_total Spots that imports have added to the store.\n"
            "# TYPE dxtally_import_spots_added_total counter\n"
            "dxtally_import_spots_added_total 12\n"
            "# HELP dxtally_last_import_success_timestamp_seconds When the last import that succeeded finished, in "
            "seconds since 1970-01-01T00:00Z.\n"
            "# TYPE dxtally_last_import_success_timestamp_seconds gauge\n"
            "dxtally_last_import_success_timestamp_seconds 1797984060\n");

  // The comparison above has already run, so a machine without promtool misses only the check of
  // the format by that tool.
  if (std::system("command -v promtool > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "promtool is not installed (Debian package prometheus): the format is not checked by it";
  dir.Write("dxtally.prom", text);
  // Both output streams go to a file, so that a failure can show what promtool said.
  const std::string check =
      "promtool check metrics < " + dir.Path("dxtally.prom") + " > " + dir.Path("promtool.out") + " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << dir.Read("promtool.out");
}

// The store keeps a spot in no band with the mode "-"; every output calls it
// "none", and none shows the store's form.
TEST_F(RenderTest, NoModeIsNoneInEveryOutput) {
  const auto dx = views::ComputeDx(db, request);
  const auto metrics = views::ComputeMetrics(db, "2026", Utc("2026-12-24T00:20"));
  struct Case {
    std::string output;
    std::string text;
    std::string expected;
  };
  // The one spot out of band, DL1XYZ, serves as the example in all four formats.
  const Case cases[] = {
      {"text", DxText(dx), "3 DL1XYZ         1 12.5% out     none\n"},
      {"json", DxJson(dx), R"("call":"DL1XYZ","spots":1,"share":0.125,"bands":["out"],"modes":["none"])"},
      {"csv", DxCsv(dx), ",DL1XYZ,1,0.125,out,none,"},
      {"prometheus", PrometheusText(metrics), "{band=\"out\",mode=\"none\",kind=\"person\"} 1\n"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(c.text.find(c.expected), std::string::npos) << c.output << ":\n" << c.text;
    // These two patterns find a lone dash as a quoted value or as a CSV cell. A search for any
    // dash would also hit dates and the rule under a table's header.
    EXPECT_EQ(c.text.find("\"-\""), std::string::npos) << c.output << ":\n" << c.text;
    EXPECT_EQ(c.text.find(",-,"), std::string::npos) << c.output << ":\n" << c.text;
  }
}

// The totals are written whatever the hour held: 0 for an hour without spots,
// so that an alert on them being 0 has a series to fire on.
TEST_F(RenderTest, PrometheusTotalsAlsoWhenZero) {
  struct Case {
    std::string now;
    std::string hour;
    std::string day;
  };
  // At 12:59 the last complete hour is 11:00 to 12:00, which is empty, while the 24 hours up to
  // 12:00 hold the four spots of hour 00. The last case lies exactly on the hour and long after
  // the samples, so both totals are 0.
  const Case cases[] = {
      {"2026-12-24T00:20", "dxtally_spots_last_hour_all 2\n", "dxtally_spots_last_day_all 8\n"},
      {"2026-12-23T12:59", "dxtally_spots_last_hour_all 0\n", "dxtally_spots_last_day_all 4\n"},
      {"2027-01-05T00:00", "dxtally_spots_last_hour_all 0\n", "dxtally_spots_last_day_all 0\n"},
  };
  for (const auto& c : cases) {
    const std::string text = PrometheusText(views::ComputeMetrics(db, "2026", Utc(c.now)));
    EXPECT_NE(text.find("\n" + c.hour), std::string::npos) << c.now << ":\n" << text;
    EXPECT_NE(text.find("\n" + c.day), std::string::npos) << c.now << ":\n" << text;
  }
}

}  // namespace
}  // namespace dxtally::history::render
