// Telnet cluster lines: the fields of a spot line, what is skipped, and how
// the lines are dated.

#include "history/sources/telnet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "history/sources/fields.h"
#include "history/sources/reader.h"

namespace dxtally::history::sources {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

const std::int64_t kDec15 = DayStart(2025, 12, 15);
// The reader's clock for these tests. The captures dated in December 2025 and March 2026 lie well
// before it, so the check for times more than a day ahead stays out of their way.
const std::int64_t kNow = DayStart(2026, 6, 1);

// Traced for the line with two times: 1200z first sets 43200 and an empty comment, then 2359Z
// replaces both, giving 86340 and a comment that ends with "tomorrow". FN42 is no time word, so it
// moves neither. The lines with BEL or escape bytes are rejected as they stand and read again from
// the cleaned copy.
TEST(TelnetLine, SpotFieldsAndTheTimeAsTheLastHhmmzWord) {
  const struct {
    std::string line;
    const char* spotter;
    double frequency;
    const char* dx;
    const char* comment;
    int secondOfDay;
  } cases[] = {
      {"DX de OK1FCJ-#:   7004.0  SP/DH2UAI      CW    20 dB  16 WPM  CQ      1448Z", "OK1FCJ-#", 7004.0, "SP/DH2UAI",
       "CW    20 dB  16 WPM  CQ", 14 * 3600 + 48 * 60},
      {"DX de XE1TS:      1851.4  XE1RCS                                     0333Z DL80\x07\x07", "XE1TS", 1851.4,
       "XE1RCS", "", 3 * 3600 + 33 * 60},
      // A state before the time stays in the comment; one after it goes.
      {"DX de W7MEM:     14074.0  AJ8MH        DN17NR<F2>EN66HM            MI 0014Z ID", "W7MEM", 14074.0, "AJ8MH",
       "DN17NR<F2>EN66HM            MI", 14 * 60},
      {"DX de VE9CB:      7016.9  EA8AF                                      0021Z", "VE9CB", 7016.9, "EA8AF", "",
       21 * 60},
      // The last HHMMZ word is the time, an earlier one is comment.
      {"DX de k1abc-5:14025.0 w1aw qrv 1200z tomorrow 2359Z FN42", "K1ABC-5", 14025.0, "W1AW", "qrv 1200z tomorrow",
       23 * 3600 + 59 * 60},
      {"\x1b[1;33mDX de N0CALL:  14025.0  K1ABC  cq\x1b[0m  1200Z\r", "N0CALL", 14025.0, "K1ABC", "cq", 12 * 3600},
  };
  for (const auto& c : cases) {
    // Fresh for each case, because the fields are filled one by one and a value left by the case
    // before could hide one that was never set.
    Spot spot;
    std::string scratch;
    const TelnetLine read = ReadTelnetLine(c.line, scratch, spot);
    // A fatal check: the fields below mean nothing unless the line was read as a spot, so the test
    // ends at the first one that was not.
    ASSERT_EQ(read.result.kind, LineKind::kSpot)
        << c.line << ": " << (read.result.reason != nullptr ? read.result.reason : "");
    EXPECT_EQ(spot.spotter, c.spotter) << c.line;
    // Compared exactly, so the parser must yield the same double as the compiler does for the
    // literal, even for 1851.4, which has no exact binary form.
    EXPECT_EQ(spot.frequency, c.frequency) << c.line;
    EXPECT_EQ(spot.dx, c.dx) << c.line;
    EXPECT_EQ(spot.comment, c.comment) << c.line;
    EXPECT_EQ(read.secondOfDay, c.secondOfDay) << c.line;
    // A spot line without a leading stamp never gives an anchor: its HHMMZ word is only a time of
    // day, and prompt dates are looked for only in lines that are not spots.
    EXPECT_EQ(read.anchor, kNoTime) << c.line;
  }
}

// The fields are read from left to right and the first fault ends the read, which fixes the reason
// each line reports. In 2460Z the hour 24 is out of range, so the word counts as comment and the
// line runs out without a time. The line ending in <XE1TS> holds a date and a '>' but no " de ",
// so it is not taken for a prompt either.
TEST(TelnetLine, OtherLinesAreSkippedAndBadSpotLinesRejected) {
  const struct {
    std::string line;
    LineKind kind;
    const char* reason;
  } cases[] = {
      {"login: N0CALL", LineKind::kSkipped, nullptr},
      {"  1851.4  XE1RCS       1-Mar-2026 0333Z                               <XE1TS>", LineKind::kSkipped, nullptr},
      {"WWV de W0MU <18>:   SFI=150, A=5, K=1, No Storms -> No Storms", LineKind::kSkipped, nullptr},
      {"To ALL de K1ABC: contest this weekend", LineKind::kSkipped, nullptr},
      {"", LineKind::kSkipped, nullptr},
      {"DX de N0CALL  14025.0  K1ABC  cq  1200Z", LineKind::kRejected, "no ':' after the spotter call"},
      {"DX de N0CALL:  14025.0  K1ABC  cq", LineKind::kRejected, "no HHMMZ time"},
      {"DX de N0CALL:  14025.0  K1ABC  cq 2460Z", LineKind::kRejected, "no HHMMZ time"},
      {"DX de N0CALL:", LineKind::kRejected, "missing field"},
      {"DX de N0CALL:  14.025.0  K1ABC  1200Z", LineKind::kRejected, "frequency is not a number"},
      {"DX de N0CALL:  0.0  K1ABC  1200Z", LineKind::kRejected, "frequency is not a finite positive number"},
      {"DX de :  14025.0  K1ABC  1200Z", LineKind::kRejected, "empty spotter call"},
      {"DX de N0CALL:  14025.0  K1<B>  1200Z", LineKind::kRejected, "DX call holds a byte outside A-Z a-z 0-9 / - #"},
  };
  for (const auto& c : cases) {
    Spot spot;
    std::string scratch;
    const TelnetLine read = ReadTelnetLine(c.line, scratch, spot);
    EXPECT_EQ(read.result.kind, c.kind) << c.line;
    // A null reason leaves only the kind to compare, as skipped lines have none expected.
    if (c.reason != nullptr) {
      EXPECT_STREQ(read.result.reason, c.reason) << c.line;
    }
  }
}

// An offset is subtracted to reach UTC: 16:48:05+02:00 and 09:48-0500 both fall in the minute
// 14:48, and the fraction .123 is dropped. A stamp must be followed by a blank or the line's end,
// so "Zx" voids it. In the prompt from AI3I-15 the dash of the call is tried first and passed
// over, since no second dash stands four bytes after it.
TEST(TelnetLine, StampsAndPromptsGiveTheTimeThatDatesTheLines) {
  const struct {
    std::string line;
    std::int64_t anchor;
  } cases[] = {
      {"HB9HUS de RELAY 15-Dec-2025 14:48Z >", kDec15 + 14 * kHour + 48 * kMinute},
      {"N0CALL de AI3I-15  1-Mar-2026 0333Z dxspider >", DayStart(2026, 3, 1) + 3 * kHour + 33 * kMinute},
      {"2025-12-15T14:48:05Z DX de N0CALL: 14025.0 K1ABC 1448Z", kDec15 + 14 * kHour + 48 * kMinute + 5},
      {"2025-12-15 16:48:05.123+02:00 DX de N0CALL: 14025.0 K1ABC 1448Z", kDec15 + 14 * kHour + 48 * kMinute + 5},
      {"2025-12-15T09:48-0500 login: N0CALL", kDec15 + 14 * kHour + 48 * kMinute},
      {"2025-12-15T14:48:05Z", kDec15 + 14 * kHour + 48 * kMinute + 5},
      {"N0CALL de AI3I-15  1-Mar-2026 0333Z dxspider", kNoTime},
      {"2025-12-15T14:48:05Zx DX de N0CALL: 14025.0 K1ABC 1448Z", kNoTime},
      {"2025-13-15T14:48:05Z login", kNoTime},
  };
  for (const auto& c : cases) {
    Spot spot;
    std::string scratch;
    EXPECT_EQ(ReadTelnetLine(c.line, scratch, spot).anchor, c.anchor) << c.line;
  }
}

struct Dated {
  // In the order the reader delivers the spots, which the tests expect to be line order even where
  // dates were worked out backwards from the end.
  std::vector<std::int64_t> times;
  std::vector<std::string> rejects;
  ReaderState state;
};

// Reads a capture as the import does, feeding it again from where the
// reader asks to start over.
Dated ReadCapture(const std::string& text, std::int64_t firstLineDay, std::int64_t fileTime,
                  std::int64_t feedReadAt = kNoTime) {
  Dated dated;
  // The last two values are both plain times, so swapping them would compile: the first gives the
  // day of the first line, the second the file's modification time.
  ReadOptions options{"capture.txt", kNow, firstLineDay, fileTime};
  // Left at kNoTime for a file. For a live feed it is the moment of reading, which the first
  // undated line may not lie after.
  options.firstLineAtOrBefore = feedReadAt;
  Reader reader = StartReader(SourceFormat::kTelnet, options);
  const Sinks sinks{[&](Spot& spot, std::uint64_t) { dated.times.push_back(spot.time); },
                    [&](std::uint64_t line, std::string_view reason) {
                      dated.rejects.push_back(std::to_string(line) + ": " + std::string(reason));
                    }};
  Feed(reader, text, sinks);
  // Lines that only the file's time can date have to wait for this call, since until the end is
  // known no line can be taken as the last.
  Finish(reader, sinks);
  while (reader.restart) {
    // Copied out first, because the state lives inside the reader that the next statement
    // overwrites, and its offset is still needed after that.
    const ReaderState again = *reader.restart;
    reader = ResumeReader(again, options);
    // The offset counts from the start of the text. The sinks are the same as in the first pass,
    // so a spot or reject delivered in both would show up twice in the results.
    Feed(reader, std::string_view(text).substr(again.offset), sinks);
    Finish(reader, sinks);
  }
  dated.state = reader.state;
  return dated;
}

std::string SpotAt(const char* hhmm) { return std::string("DX de N0CALL: 14025.0 K1ABC cq ") + hhmm + "Z\n"; }

TEST(TelnetDating, EachLineTakesTheDateNearestTheLineBefore) {
  const std::int64_t d = kDec15;
  const std::int64_t h = 3600;
  const struct {
    const char* what;
    std::string text;
    // The day given with --date, or kNoTime. It only places the first line; a prompt or stamp
    // ahead of the spots wins over it, as the case with 2020 shows.
    std::int64_t firstLineDay;
    // Dates the last spot, at or before this time. For 2355 and a file time of 21:09, the nearest
    // date would be 2 h 46 min ahead, so the day before is expected instead.
    std::int64_t fileTime;
    std::vector<std::int64_t> times;
  } cases[] = {
      {"forwards across midnight, --date",
       SpotAt("2350") + SpotAt("0010") + SpotAt("0200"),
       d,
       kNoTime,
       {d + 23 * h + 50 * kMinute, d + 24 * h + 10 * kMinute, d + 26 * h}},
      {"backwards across midnight, --date",
       SpotAt("0010") + SpotAt("2350") + SpotAt("2200"),
       d,
       kNoTime,
       {d + 10 * kMinute, d - 10 * kMinute, d - 2 * h}},
      {"a prompt dates the lines after it and comes before --date",
       "N0CALL de NODE 15-Dec-2025 2355Z >\n" + SpotAt("2358") + SpotAt("0001"),
       DayStart(2020, 1, 1),
       kNoTime,
       {d + 23 * h + 58 * kMinute, d + 24 * h + 60}},
      {"a stamp dates its own line, nearest to it",
       SpotAt("1200") + "2025-12-16T00:00:30Z DX de N0CALL: 14025.0 K1ABC cq 2359Z\n" + SpotAt("0001"),
       kNoTime,
       kNoTime,
       {d + 12 * h, d + 23 * h + 59 * kMinute, d + 24 * h + 60}},
      {"the modification time dates the last line, the others backwards from it",
       SpotAt("2300") + SpotAt("2359") + SpotAt("0030") + "login text\n",
       kNoTime,
       d + 2 * h,
       {d - h, d - 60, d + 30 * kMinute}},
      {"the last line lies at or before the modification time, never after it",
       SpotAt("2355"),
       kNoTime,
       d + 21 * h + 9 * kMinute,
       {d - 5 * kMinute}},
      {"a last line at the very minute of the modification time is of that day",
       SpotAt("2000") + SpotAt("2109"),
       kNoTime,
       d + 21 * h + 9 * kMinute,
       {d + 20 * h, d + 21 * h + 9 * kMinute}},
  };
  // In the stamped case, 1200 is expected at the noon 11 h 59 min before the spot at 2359.
  // Measured from the stamp itself, 00:00:30, the following noon would be nearer by a minute, so
  // the spot's own time has to be the reference.
  for (const auto& c : cases) {
    const Dated dated = ReadCapture(c.text, c.firstLineDay, c.fileTime);
    EXPECT_EQ(dated.times, c.times) << c.what;
    // The message is evaluated only when the check fails, and then the list has a first element,
    // so front() is never called on an empty one.
    EXPECT_TRUE(dated.rejects.empty()) << c.what << ": " << dated.rejects.front();
  }
}

// A spot of 2359 read at 00:05 belongs to the day before, one minute before midnight. With --date
// the clock no longer limits it: the same 2359 then lands on the given day, almost 24 hours after
// the feed's clock.
TEST(TelnetDating, ALiveFeedsFirstLineIsTheNearestToTheClockNotAfterIt) {
  const std::int64_t d = kDec15;
  const struct {
    const char* what;
    std::string text;
    std::int64_t clock;
    std::int64_t firstLineDay;
    std::vector<std::int64_t> times;
  } cases[] = {
      {"just before midnight, read just after it",
       SpotAt("2359") + SpotAt("0004"),
       d + 5 * kMinute,
       kNoTime,
       {d - kMinute, d + 4 * kMinute}},
      {"earlier the same day", SpotAt("1200"), d + 13 * kHour, kNoTime, {d + 12 * kHour}},
      {"at the clock's very minute", SpotAt("1300"), d + 13 * kHour, kNoTime, {d + 13 * kHour}},
      {"--date still gives the first line's day", SpotAt("2359"), d + 5 * kMinute, d, {d + 23 * kHour + 59 * kMinute}},
  };
  for (const auto& c : cases) {
    const Dated dated = ReadCapture(c.text, c.firstLineDay, kNoTime, c.clock);
    EXPECT_EQ(dated.times, c.times) << c.what;
    EXPECT_TRUE(dated.rejects.empty()) << c.what;
  }
}

TEST(TelnetDating, MoreUndatedLinesThanAreHeldAreDatedAsFewWouldBe) {
  // Days of a spot every 20 minutes with nothing dating them but the file's
  // time: the reader holds kMaxUndated of them, or kMaxUndatedBytes of their
  // calls and comments, at most, and starts over from the first once the
  // last one is dated.
  const std::string longComment(40000, 'x');
  const struct {
    std::size_t count;
    std::string comment;
    // How many spots the reader can hold before a limit stops it; also the number of rejects
    // reported one by one when nothing dates the capture. The division rounds down, as a spot that
    // fits only in part is not held.
    std::size_t held;
  } cases[] = {
      {kMaxUndated + 500, "", kMaxUndated},
      // K1ABC, N0CALL and "cq x...": 40014 bytes a spot.
      {600, " " + longComment, kMaxUndatedBytes / 40014},
  };
  for (const auto& c : cases) {
    std::string text = "login: N0CALL\n";
    std::vector<std::int64_t> expected;
    // Steps of 20 minutes stay far below 12 hours, so the nearest date is unambiguous all the way
    // back from the last spot. The spot with i = 52 is 17 h 20 min after 07:00 and prints as 0020
    // of the next day.
    const std::int64_t first = kDec15 + 7 * kHour;
    for (std::size_t i = 0; i < c.count; ++i) {
      const std::int64_t time = first + static_cast<std::int64_t>(i) * 20 * kMinute;
      char hhmm[8];
      std::snprintf(hhmm, sizeof hhmm, "%02d%02d", static_cast<int>(time % 86400 / 3600),
                    static_cast<int>(time % 3600 / 60));
      text += "DX de N0CALL: 14025.0 K1ABC cq" + c.comment + " " + hhmm + "Z\n";
      if (i % 97 == 0) text += "a line of chat\n";
      expected.push_back(time);
    }
    // Three minutes after the last spot, so that spot falls on the same day as the file time and
    // the whole chain hangs on it.
    const Dated dated = ReadCapture(text, kNoTime, expected.back() + 3 * kMinute);
    EXPECT_EQ(dated.times, expected) << c.count;
    EXPECT_TRUE(dated.rejects.empty());
    EXPECT_EQ(dated.state.counts.spots, c.count);
    // The login line plus one chat line for every started group of 97 spots: 600 spots give 696 /
    // 97 = 7, so 8 in all. Lines passed again after the restart must not be counted twice.
    EXPECT_EQ(dated.state.counts.skipped, 1 + (c.count + 96) / 97);
    // Nothing dates them at all: each is rejected, once, those held by name.
    const Dated undated = ReadCapture(text, kNoTime, kNoTime);
    EXPECT_TRUE(undated.times.empty());
    EXPECT_EQ(undated.rejects.size(), c.held) << c.count;
    // Every undated spot is counted, although only the held ones reached the reject sink.
    EXPECT_EQ(undated.state.counts.rejected, c.count);
  }
}

TEST(TelnetDating, LinesThatNothingDatesAreRejectedAndTheFutureToo) {
  const Dated undated = ReadCapture(SpotAt("1200") + SpotAt("1300"), kNoTime, kNoTime);
  EXPECT_TRUE(undated.times.empty());
  EXPECT_EQ(undated.rejects, (std::vector<std::string>{"1: no date for the line (give --date)",
                                                       "2: no date for the line (give --date)"}));
  EXPECT_EQ(undated.state.counts.rejected, 2u);
  // Noon on 3 June is 60 hours ahead of kNow, beyond the one day allowed.
  const Dated future = ReadCapture(SpotAt("1200"), DayStart(2026, 6, 3), kNoTime);
  EXPECT_EQ(future.rejects, std::vector<std::string>{"1: time more than a day ahead of the clock"});
  // The stamp stands alone on its line and dates the spot after it, so the 1989 day given as
  // --date is never used.
  const Dated old = ReadCapture("2025-12-15T12:00Z\n" + SpotAt("1200"), DayStart(1989, 12, 31), kNoTime);
  EXPECT_EQ(old.times, std::vector<std::int64_t>{kDec15 + 12 * kHour});
}

TEST(TelnetDating, TheDatingStateCarriesAcrossAResume) {
  ReadOptions options{"capture.txt", kNow, kDec15, kNoTime};
  options.readUnterminatedLast = false;
  std::vector<std::int64_t> times;
  // No reject sink is given; a rejected line would show as a missing time in the comparison at the
  // end.
  const Sinks sinks{[&](Spot& spot, std::uint64_t) { times.push_back(spot.time); }, nullptr};
  Reader first = StartReader(SourceFormat::kTelnet, options);
  Feed(first, SpotAt("2350"), sinks);
  Finish(first, sinks);
  // A later read of the grown file, without --date: the kept state dates it.
  options.firstLineDay = kNoTime;
  Reader second = ResumeReader(first.state, options);
  Feed(second, SpotAt("0010"), sinks);
  Finish(second, sinks);
  EXPECT_EQ(times, (std::vector<std::int64_t>{kDec15 + 23 * kHour + 50 * kMinute, kDec15 + 24 * kHour + 10 * kMinute}));
  // Line numbers go on from the first read, though the second was fed only the new text.
  EXPECT_EQ(second.state.line, 2u);
}

TEST(TelnetDating, DateNearestPicksTheDayBeforeOfOrAfter) {
  // Midnight of this day and of the next are both 12 hours away. Candidates are tried from the
  // earliest and replaced only by a strictly nearer one, so this day's stays; one second later the
  // next day's wins.
  EXPECT_EQ(DateNearest(kDec15 + 12 * kHour, 0), kDec15);  // a tie: the earlier
  EXPECT_EQ(DateNearest(kDec15 + 12 * kHour + 1, 0), kDec15 + 86400);
  EXPECT_EQ(DateNearest(kDec15, 86340), kDec15 - 60);
  EXPECT_EQ(DateNearest(kDec15 + 86399, 60), kDec15 + 86400 + 60);
}

TEST(TelnetDating, DateAtOrBeforeIsTheLatestNotAfterTheReference) {
  // A time equal to the reference counts as not after it. One minute more, 12:01, steps back a
  // whole day, to 23 h 59 min before the reference.
  EXPECT_EQ(DateAtOrBefore(kDec15 + 12 * kHour, 12 * 3600), kDec15 + 12 * kHour);
  EXPECT_EQ(DateAtOrBefore(kDec15 + 12 * kHour, 12 * 3600 + 60), kDec15 - 12 * kHour + 60);
  EXPECT_EQ(DateAtOrBefore(kDec15, 0), kDec15);
  EXPECT_EQ(DateAtOrBefore(kDec15, 86340), kDec15 - 60);
}

}  // namespace
}  // namespace dxtally::history::sources
