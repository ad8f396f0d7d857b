// DXSpider spot lines: each field rule, the escapes, and what is rejected.

#include "history/sources/dxspider.h"

#include <gtest/gtest.h>

#include <string>

namespace dxtally::history::sources {
namespace {

// The good rows' time, 1773187200, is 100 seconds before this clock, and the latest time accepted
// is 1773187300 + 86400 = 1773273700.
constexpr std::int64_t kNow = 1773187300;  // 2026-03-11 00:01:40Z

TEST(DxSpiderLine, FifteenAndFourteenFieldLinesGiveTheirFiveFields) {
  const struct {
    std::string line;
    double frequency;
    const char* dx;
    std::int64_t time;
    const char* comment;
    const char* spotter;
  } cases[] = {
      {"21290.0^K6YYL^1773187200^YL   WWA  EVENT^XE2LGR^226^227^DH1TW-2^6^3^10^6^^^177.249.160.72", 21290.0, "K6YYL",
       1773187200, "YL   WWA  EVENT", "XE2LGR"},
      {"14085.2^LU8EFI^1773187200^73 Tnx FT2^K1MCO^124^226^W3LPL-1^14^13^8^5^^", 14085.2, "LU8EFI", 1773187200,
       "73 Tnx FT2", "K1MCO"},
      // Older files: only the five fields the history keeps, and a few more.
      {"7074.0^ea8/dl1abc^1773187200^^w1aw-5", 7074.0, "EA8/DL1ABC", 1773187200, "", "W1AW-5"},
      {"7074.0^OH2BH^1773187200^ft8 -11dB^SK0MMR-#^226", 7074.0, "OH2BH", 1773187200, "ft8 -11dB", "SK0MMR-#"},
      // %XX is the byte 0xXX; a '%' without two hex digits stays.
      {"3573.0^K1ABC^1773187200^100%5E up%25 50%^N0CALL", 3573.0, "K1ABC", 1773187200, "100^ up% 50%", "N0CALL"},
      {"3573.0^K1ABC^1773187200^US-1044\xa0"
       "Lake^N0CALL",
       3573.0, "K1ABC", 1773187200,
       "US-1044\xa0"
       "Lake",
       "N0CALL"},
      {"1871100.0^ K1ABC ^1773187200^x^N0CALL", 1871100.0, "K1ABC", 1773187200, "x", "N0CALL"},
  };
  for (const auto& c : cases) {
    // A new Spot for each row, so that no value from the row before can satisfy a check.
    Spot spot;
    const LineResult result = ReadDxSpiderLine(c.line, kNow, spot);
    // The checks below mean nothing for a line that gave no spot, so a wrong kind ends the test
    // here. A spot's reason is null, hence the fallback to an empty text.
    ASSERT_EQ(result.kind, LineKind::kSpot) << c.line << ": " << (result.reason != nullptr ? result.reason : "");
    // Exact equality is meant: the field must become the same double as the literal in the table.
    EXPECT_EQ(spot.frequency, c.frequency) << c.line;
    EXPECT_EQ(spot.dx, c.dx) << c.line;
    EXPECT_EQ(spot.time, c.time) << c.line;
    EXPECT_EQ(spot.comment, c.comment) << c.line;
    EXPECT_EQ(spot.spotter, c.spotter) << c.line;
    EXPECT_EQ(spot.format, SourceFormat::kDxSpider);
  }
}

// Each row breaks one rule and keeps the fields checked before it good, because only the first
// failure is reported. "1e999" is no number rather than an infinity: exponents are not read, so
// the parse stops at the 'e' with bytes left over. "-7.0" does parse, and then fails the rule for
// positive numbers.
TEST(DxSpiderLine, BadFieldsAreRejectedWithTheirReason) {
  const struct {
    std::string line;
    std::string reason;
  } cases[] = {
      {"14025.0^K1ABC^1773187200^comment", "missing field"},
      {"14025.0", "missing field"},
      {"^K1ABC^1773187200^c^N0CALL", "no frequency"},
      {"14O25.0^K1ABC^1773187200^c^N0CALL", "frequency is not a number"},
      {"0^K1ABC^1773187200^c^N0CALL", "frequency is not a finite positive number"},
      {"-7.0^K1ABC^1773187200^c^N0CALL", "frequency is not a finite positive number"},
      {"1e999^K1ABC^1773187200^c^N0CALL", "frequency is not a number"},
      {"14025.0^^1773187200^c^N0CALL", "empty DX call"},
      {"14025.0^K1*BC^1773187200^c^N0CALL", "DX call holds a byte outside A-Z a-z 0-9 / - #"},
      {"14025.0^K1ABC^1773187200^c^", "empty spotter call"},
      {"14025.0^K1ABC^1773187200^c^N0\xa0"
       "CALL",
       "spotter call holds a byte outside A-Z a-z 0-9 / - #"},
      {"14025.0^K1ABC^yesterday^c^N0CALL", "time is not a number of seconds"},
      {"14025.0^K1ABC^-5^c^N0CALL", "time is not a number of seconds"},
      {"14025.0^K1ABC^631151999^c^N0CALL", "time before 1990"},
      {"14025.0^K1ABC^1773273701^c^N0CALL", "time more than a day ahead of the clock"},
  };
  for (const auto& c : cases) {
    Spot spot;
    const LineResult result = ReadDxSpiderLine(c.line, kNow, spot);
    // Must hold before the reason is compared: any other kind carries a null reason, which cannot
    // be compared with a std::string.
    ASSERT_EQ(result.kind, LineKind::kRejected) << c.line;
    // The expected reason is a std::string, so this compares the texts and not two pointers.
    EXPECT_EQ(result.reason, c.reason) << c.line;
  }
  Spot spot;
  // Both ends of the time range are inclusive. 631152000 is the earliest time itself, and the
  // table rejects 631151999; 1773273700 is exactly one day ahead of kNow, and the table rejects
  // 1773273701.
  EXPECT_EQ(ReadDxSpiderLine("14025.0^K1ABC^631152000^c^N0CALL", kNow, spot).kind, LineKind::kSpot);
  EXPECT_EQ(ReadDxSpiderLine("14025.0^K1ABC^1773273700^c^N0CALL", kNow, spot).kind, LineKind::kSpot);
  // Blank lines are recognised before the split; otherwise they would be rejected for a missing
  // field.
  EXPECT_EQ(ReadDxSpiderLine("   ", kNow, spot).kind, LineKind::kSkipped);
  EXPECT_EQ(ReadDxSpiderLine("", kNow, spot).kind, LineKind::kSkipped);
}

}  // namespace
}  // namespace dxtally::history::sources
