// The lines dxtally spots prints: each style's fields and their quoting.

#include "history/commands/spot_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "history/plan/classify.h"

namespace dxtally::history::commands {
namespace {

// The time is 60 seconds into 2026-03-01. Classify gives the spot its 40m band, its FT8 mode and
// the skimmer mark the expected lines show, none of which is set by hand.
Spot Sample() {
  Spot spot;
  spot.time = 1772323260;
  spot.frequency = 7074.0;
  spot.dx = "EA8BFK";
  spot.spotter = "K1ABC-#";
  // One comment tries each style's rules: quotes and a comma for CSV, quotes and a tab for JSON, a
  // tab for the table, and a lone 0xA0 byte that must come out as the two bytes C2 A0.
  spot.comment = "FT8 \"loud\", -11dB\t\xa0";
  spot.source = "a.dat";
  spot.position = 12;
  plan::Classify(plan::DefaultPlan(), spot);
  return spot;
}

TEST(SpotLines, EachStyle) {
  const Spot spot = Sample();
  const struct {
    SpotStyle style;
    std::string line;
  } cases[] = {
      {SpotStyle::kTable,
       "2026-03-01 00:01      7074.0 EA8BFK       K1ABC-#      40m    FT8     skimmer FT8 \"loud\", "
       "-11dB\\t\xc2\xa0\n"},
      {SpotStyle::kCsv,
       "2026-03-01T00:01:00Z,7074,EA8BFK,K1ABC-#,\"FT8 \"\"loud\"\", -11dB\t\xc2\xa0\",40m,FT8,yes,a.dat:12\n"},
      {SpotStyle::kJson,
       "{\"time\":\"2026-03-01T00:01:00Z\",\"frequency\":7074,\"dx\":\"EA8BFK\",\"spotter\":\"K1ABC-#\",\"comment\":"
       "\"FT8 "
       "\\\"loud\\\", "
       "-11dB\\u0009\xc2\xa0\",\"band\":\"40m\",\"mode\":\"FT8\",\"skimmer\":true,\"source\":\"a.dat:12\"}\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendSpotLine(out, spot, plan::DefaultPlan(), c.style);
    EXPECT_EQ(out, c.line);
  }
}

// A comment's ESC, BEL and NUL would act on the terminal: the table shows them
// escaped as the node run's messages do, CSV and JSON keep the bytes.
TEST(SpotLines, ControlBytesAreEscapedInTheTableOnly) {
  Spot spot = Sample();
  // The length is passed because the text holds a NUL, where a plain literal would end: ESC,
  // "[2Jhi", BEL, NUL and '!' are nine bytes.
  spot.comment = std::string("\x1b[2Jhi\a\0!", 9);
  // The literal is split before the B, which would otherwise be read as another digit of the \x
  // escape.
  spot.spotter =
      "K1\x1b"
      "B";
  std::string table;
  AppendSpotLine(table, spot, plan::DefaultPlan(), SpotStyle::kTable);
  EXPECT_NE(table.find("K1\\x1bB "), std::string::npos) << table;
  EXPECT_NE(table.find("\\x1b[2Jhi\\x07\\x00!\n"), std::string::npos) << table;
  EXPECT_EQ(table.find('\x1b'), std::string::npos) << table;
  std::string csv;
  AppendSpotLine(csv, spot, plan::DefaultPlan(), SpotStyle::kCsv);
  EXPECT_NE(csv.find(std::string("\x1b[2Jhi\a\0!", 9)), std::string::npos);
  std::string json;
  AppendSpotLine(json, spot, plan::DefaultPlan(), SpotStyle::kJson);
  EXPECT_NE(json.find("\\u001b[2Jhi\\u0007\\u0000!"), std::string::npos) << json;
}

// The time is left at its default, which gives null in JSON and an empty first field in CSV. The
// spotter's 0x8E is an A with diaeresis in code page 437, C3 84 in UTF-8.
TEST(SpotLines, ANodeRecordHasNoTimeAndAnOffset) {
  Spot spot;
  spot.frequency = 1871100.0;
  spot.spotter =
      "\x8e"
      "K1";
  spot.format = SourceFormat::kNodeDatabase;
  spot.source = "dx.dat";
  spot.position = 172;
  plan::Classify(plan::DefaultPlan(), spot);
  std::string json;
  AppendSpotLine(json, spot, plan::DefaultPlan(), SpotStyle::kJson);
  EXPECT_EQ(
      json,
      "{\"time\":null,\"frequency\":1871100,\"dx\":\"\",\"spotter\":\"\xc3\x84K1\",\"comment\":\"\",\"band\":\"out\","
      "\"mode\":\"none\",\"skimmer\":false,\"source\":\"dx.dat@172\"}\n");
  std::string csv;
  AppendSpotLine(csv, spot, plan::DefaultPlan(), SpotStyle::kCsv);
  EXPECT_EQ(csv, ",1871100,,\xc3\x84K1,,out,none,no,dx.dat@172\n");
}

}  // namespace
}  // namespace dxtally::history::commands
