// RBN archive rows: what each column becomes, older rows, and rejects.

#include "history/sources/rbn.h"

#include <gtest/gtest.h>

#include <string>

#include "history/sources/fields.h"

namespace dxtally::history::sources {
namespace {

constexpr std::int64_t kMinute = 60;

// Later than every row that must be accepted. The latest time allowed is one day on, 2026-06-02
// 00:00:00.
const std::int64_t kNow = DayStart(2026, 6, 1);

// The times are built from DayStart rather than parsed, so they do not lean on the date reading
// under test: 00:14:07 is 14 * 60 + 7 = 847 seconds after midnight, and 23:59:59 is the next day's
// start less one.
TEST(RbnLine, ColumnsBecomeTheSpotsFields) {
  const struct {
    std::string line;
    const char* spotter;
    double frequency;
    const char* dx;
    std::int64_t time;
    // Holds only the parts the row has: the row without a speed gives "-5 dB" with no blank after
    // it, and the row whose signal is an empty quoted field gives "22 WPM" with none before it.
    const char* comment;
    // Both beacon rows have CW as their tx_mode and must still give BEACON. The older rows give an
    // empty text, whether the column is empty or absent.
    const char* sourceMode;
  } cases[] = {
      {"DF2CK,DL,EU,14025.1,20m,k1abc,K,NA,CQ,12,2026-03-01 00:14:07,22,CW", "DF2CK", 14025.1, "K1ABC",
       DayStart(2026, 3, 1) + 14 * kMinute + 7, "12 dB 22 WPM", "CW"},
      {"W3LPL-2,K,NA,7074.0,40m,EA8BFK,EA8,AF,CQ,-5,2026-03-01 23:59:59,,FT8", "W3LPL-2", 7074.0, "EA8BFK",
       DayStart(2026, 3, 2) - 1, "-5 dB", "FT8"},
      {"DK8NE,DL,EU,14080.0,20m,OH2BH,OH,EU,CQ,9,2026-03-01 00:00:00,45,RTTY", "DK8NE", 14080.0, "OH2BH",
       DayStart(2026, 3, 1), "9 dB 45 BPS", "RTTY"},
      {"KM3T,K,NA,14100.0,20m,4U1UN,4U,NA,NCDXF B,8,2026-03-01 00:00:10,22,CW", "KM3T", 14100.0, "4U1UN",
       DayStart(2026, 3, 1) + 10, "8 dB 22 WPM", "BEACON"},
      {"KM3T,K,NA,28200.0,10m,K4JEE/B,K,NA,BEACON,8,2026-03-01 00:00:10,22,CW", "KM3T", 28200.0, "K4JEE/B",
       DayStart(2026, 3, 1) + 10, "8 dB 22 WPM", "BEACON"},
      // Older files: an empty tx_mode, or no such column at all.
      {"KM3T,K,NA,14025.0,20m,K1ABC,K,NA,CQ,8,2010-03-01 00:00:10,22,", "KM3T", 14025.0, "K1ABC",
       DayStart(2010, 3, 1) + 10, "8 dB 22 WPM", ""},
      {"KM3T,K,NA,14025.0,20m,K1ABC,K,NA,CQ,8,2010-03-01 00:00:10,22\r", "KM3T", 14025.0, "K1ABC",
       DayStart(2010, 3, 1) + 10, "8 dB 22 WPM", ""},
      // Fields in RFC 4180 quotes: a comma inside, "" for a quote, an empty
      // quoted field, and the last field quoted.
      {R"("RA9DZ",UA9,AS,"14025.1",20m,K1ABC,K,NA,CQ,12,"2026-03-01 00:14:07",22,"CW")", "RA9DZ", 14025.1, "K1ABC",
       DayStart(2026, 3, 1) + 14 * kMinute + 7, "12 dB 22 WPM", "CW"},
      {R"(RA9DZ,"U,A""9",AS,14025.1,20m,K1ABC,K,NA,CQ,"",2026-03-01 00:14:07,22,CW)", "RA9DZ", 14025.1, "K1ABC",
       DayStart(2026, 3, 1) + 14 * kMinute + 7, "22 WPM", "CW"},
  };
  for (const auto& c : cases) {
    // A new Spot for each row, so that an empty mode or a short comment cannot be mixed with the
    // row before.
    Spot spot;
    const LineResult result = ReadRbnLine(c.line, kNow, spot);
    // A row that is no spot stops the test and shows its reason; the fields below would hold
    // nothing to compare.
    ASSERT_EQ(result.kind, LineKind::kSpot) << c.line << ": " << (result.reason != nullptr ? result.reason : "");
    EXPECT_EQ(spot.spotter, c.spotter) << c.line;
    // Exact equality is meant: the field must become the same double as the literal.
    EXPECT_EQ(spot.frequency, c.frequency) << c.line;
    EXPECT_EQ(spot.dx, c.dx) << c.line;
    EXPECT_EQ(spot.time, c.time) << c.line;
    EXPECT_EQ(spot.comment, c.comment) << c.line;
    EXPECT_EQ(spot.sourceMode, c.sourceMode) << c.line;
    EXPECT_EQ(spot.format, SourceFormat::kRbn) << c.line;
  }
}

// The quoted header starts with a quote, so it is skipped only after the split. The row with
// "14025.1,20m" in quotes has 12 fields, enough to pass the count, and then fails as a frequency;
// the row that stops after its date has 11 and is short of a field. The two time rows lie one
// second outside the range at either end: 1989-12-31 23:59:59, and 2026-06-02 00:00:01 against a
// clock of 2026-06-01 00:00:00.
TEST(RbnLine, TheHeaderTheRowCountAndBlankLinesAreSkippedBadRowsRejected) {
  const struct {
    std::string line;
    LineKind kind;
    // Null for the skipped rows, which carry no reason.
    const char* reason;
  } cases[] = {
      {std::string(kRbnHeader), LineKind::kSkipped, nullptr},
      {R"("callsign","de_pfx","de_cont","freq","band","dx","dx_pfx","dx_cont","mode","db","date","speed",)"
       R"("tx_mode")",
       LineKind::kSkipped, nullptr},
      {R"("RA9DZ,UA9,AS,14025.1,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW)", LineKind::kRejected,
       "a quoted field without its closing quote"},
      {R"("RA9DZ"X,UA9,AS,14025.1,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW)", LineKind::kRejected,
       "a byte after a quoted field's closing quote"},
      // A quoted comma does not split the field.
      {R"(RA9DZ,UA9,AS,"14025.1,20m",K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW)", LineKind::kRejected,
       "frequency is not a number"},
      {"(1234567 rows)", LineKind::kSkipped, nullptr},
      {"(1 row)", LineKind::kSkipped, nullptr},
      {"", LineKind::kSkipped, nullptr},
      {"DF2CK,DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07", LineKind::kRejected, "missing field"},
      {"DF2CK,DL,EU,,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW", LineKind::kRejected, "no frequency"},
      {"DF2CK,DL,EU,inf,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW", LineKind::kRejected,
       "frequency is not a finite positive number"},
      {"DF2CK,DL,EU,nan,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW", LineKind::kRejected,
       "frequency is not a finite positive number"},
      {",DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW", LineKind::kRejected, "empty spotter call"},
      {"DF2CK,DL,EU,14025.1,20m,K1 ABC,K,NA,CQ,12,2026-03-01 00:14:07,22,CW", LineKind::kRejected,
       "DX call holds a byte outside A-Z a-z 0-9 / - #"},
      {"DF2CK,DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,2026-03-01T00:14:07Z,22,CW", LineKind::kRejected,
       "date is not YYYY-MM-DD HH:MM:SS"},
      {"DF2CK,DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,2026-03-01,22,CW", LineKind::kRejected,
       "date is not YYYY-MM-DD HH:MM:SS"},
      {"DF2CK,DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,1989-12-31 23:59:59,22,CW", LineKind::kRejected, "time before 1990"},
      {"DF2CK,DL,EU,14025.1,20m,K1ABC,K,NA,CQ,12,2026-06-02 00:00:01,22,CW", LineKind::kRejected,
       "time more than a day ahead of the clock"},
  };
  for (const auto& c : cases) {
    Spot spot;
    const LineResult result = ReadRbnLine(c.line, kNow, spot);
    // Does not stop the test, so one run reports every row that goes wrong.
    EXPECT_EQ(result.kind, c.kind) << c.line;
    if (c.reason != nullptr) {
      // Compares the texts, and also copes with a null reason, which a row wrongly taken as a spot
      // would have.
      EXPECT_STREQ(result.reason, c.reason) << c.line;
    }
  }
}

}  // namespace
}  // namespace dxtally::history::sources
