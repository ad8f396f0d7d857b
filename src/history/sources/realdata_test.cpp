// Real files from other nodes (DXTALLY_REALDATA): each read whole, with
// counts and a few lines checked by hand against the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "history/plan/classify.h"
#include "history/sources/detect.h"
#include "history/sources/fields.h"
#include "history/sources/reader.h"

namespace dxtally::history::sources {
namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

const std::string kRealData = DXTALLY_REALDATA;

struct Whole {
  std::vector<Spot> spots;
  std::vector<std::string> rejects;
  ReadCounts counts;
  std::optional<SourceFormat> detected;
};

// Reads the file through the reader in pieces of 4096 bytes, classified by
// the 2026 plan; skips the test where the real data is absent.
std::optional<Whole> ReadReal(const std::string& relative, std::int64_t firstLineDay = kNoTime) {
  const std::string path = kRealData + "/" + relative;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Whole whole;
  whole.detected = DetectFormat(bytes);
  if (!whole.detected) return whole;
  ReadOptions options{relative, DayStart(2027, 1, 1), firstLineDay, kNoTime};
  Reader reader = StartReader(*whole.detected, options);
  const Sinks sinks{[&](Spot& spot, std::uint64_t) {
                      plan::Classify(plan::DefaultPlan(), spot);
                      whole.spots.push_back(spot);
                    },
                    [&](std::uint64_t line, std::string_view reason) {
                      whole.rejects.push_back(std::to_string(line) + ": " + std::string(reason));
                    }};
  for (std::size_t at = 0; at < bytes.size(); at += 4096) Feed(reader, std::string_view(bytes).substr(at, 4096), sinks);
  Finish(reader, sinks);
  whole.counts = reader.state.counts;
  return whole;
}

#define READ_REAL_OR_SKIP(whole, ...)                                                                     \
  const std::optional<Whole> whole = ReadReal(__VA_ARGS__);                                               \
  if (!whole) GTEST_SKIP() << "no real data at " << kRealData << " (set DXTALLY_REALDATA to its folder)"; \
  ASSERT_TRUE(whole->detected)

std::map<std::string, int> BandCounts(const std::vector<Spot>& spots) {
  std::map<std::string, int> counts;
  for (const Spot& spot : spots) ++counts[std::string(plan::BandName(plan::DefaultPlan(), spot.band))];
  return counts;
}

TEST(RealData, ADxSpiderNodesPartialDay) {
  READ_REAL_OR_SKIP(day, "dxspider/ai3i-2026-060-partial.dat");
  EXPECT_EQ(*day->detected, SourceFormat::kDxSpider);
  EXPECT_EQ(day->counts.spots, 2417u);
  EXPECT_EQ(day->counts.rejected, 0u);
  EXPECT_EQ(day->counts.skipped, 0u);
  ASSERT_EQ(day->spots.size(), 2417u);
  // Line 1: 1928.0^Z66BCC^1772323200^^DL6NBC^...^84.163.40.20
  const Spot& first = day->spots[0];
  EXPECT_EQ(first.frequency, 1928.0);
  EXPECT_EQ(first.dx, "Z66BCC");
  EXPECT_EQ(first.time, 1772323200);
  EXPECT_EQ(first.comment, "");
  EXPECT_EQ(first.spotter, "DL6NBC");
  EXPECT_EQ(plan::BandName(plan::DefaultPlan(), first.band), "160m");
  EXPECT_EQ(first.mode, Mode::kSsb);
  // Line 3: a Latin-1 no-break space kept as its byte.
  EXPECT_EQ(day->spots[2].comment, "US-1044\xa0Lake Guntersville State Park");
  EXPECT_EQ(day->spots[2].mode, Mode::kSsb);
  // Line 2410: 1871100.0, in no band.
  EXPECT_EQ(day->spots[2409].frequency, 1871100.0);
  EXPECT_EQ(day->spots[2409].band, kOutOfPlan);
  EXPECT_EQ(day->spots[2409].mode, Mode::kNone);
  EXPECT_EQ(day->spots[2409].position, 2410u);
  // 45 spots above 50 MHz: 43 on 6 m, 1 on 2 m and the one out of every band.
  const auto bands = BandCounts(day->spots);
  EXPECT_EQ(bands.at("6m"), 43);
  EXPECT_EQ(bands.at("2m"), 1);
  EXPECT_EQ(bands.at("out"), 1);
  int emptyComments = 0;
  int skimmers = 0;
  for (const Spot& spot : day->spots) {
    emptyComments += spot.comment.empty() ? 1 : 0;
    skimmers += spot.skimmer ? 1 : 0;
  }
  EXPECT_EQ(emptyComments, 764);
  EXPECT_EQ(skimmers, 0);
}

TEST(RealData, ADxSpiderExcerptWithFt2AndA12mSpot) {
  READ_REAL_OR_SKIP(excerpt, "dxspider/ai3i-2026-070-excerpt.dat");
  ASSERT_EQ(excerpt->spots.size(), 8u);
  EXPECT_TRUE(excerpt->rejects.empty());
  // 14085.2^LU8EFI^1773187200^73 Tnx FT2^K1MCO: FT2 is a digital mode word.
  EXPECT_EQ(excerpt->spots[1].mode, Mode::kDigi);
  // 24915.4^7K4VPV^1773187260^^AA8CS: on 12 m's FT8 dial.
  EXPECT_EQ(plan::BandName(plan::DefaultPlan(), excerpt->spots[5].band), "12m");
  EXPECT_EQ(excerpt->spots[5].mode, Mode::kFt8);
  EXPECT_EQ(excerpt->spots[6].comment, "ssb Young Ladies WWA");
  EXPECT_EQ(excerpt->spots[6].mode, Mode::kSsb);
}

TEST(RealData, TheDailySummaryIsNoSpotFile) {
  const std::string path = kRealData + "/dxspider/ai3i-2026-059.dys";
  std::ifstream in(path, std::ios::binary);
  if (!in) GTEST_SKIP() << "no real data at " << kRealData;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(DetectFormat(bytes));
}

TEST(RealData, AnRbnRelayCaptureOfSkimmers) {
  READ_REAL_OR_SKIP(capture, "dxde/hb9hus-rbn-relay-capture-2025-12-15.txt");
  EXPECT_EQ(*capture->detected, SourceFormat::kTelnet);
  // 4 login lines, the prompt and a blank line; then 28 spots.
  EXPECT_EQ(capture->counts.skipped, 6u);
  EXPECT_EQ(capture->counts.rejected, 0u);
  ASSERT_EQ(capture->spots.size(), 28u);
  for (const Spot& spot : capture->spots) {
    EXPECT_EQ(spot.time, DayStart(2025, 12, 15) + 14 * kHour + 48 * kMinute) << spot.position;
    EXPECT_TRUE(spot.skimmer) << spot.position;
  }
  // Line 7: DX de OK1FCJ-#:   7004.0  SP/DH2UAI      CW    20 dB  16 WPM  CQ      1448Z
  EXPECT_EQ(capture->spots[0].spotter, "OK1FCJ-#");
  EXPECT_EQ(capture->spots[0].dx, "SP/DH2UAI");
  EXPECT_EQ(capture->spots[0].comment, "CW    20 dB  16 WPM  CQ");
  EXPECT_EQ(capture->spots[0].mode, Mode::kCw);
  // Line 8: N9LXP/B, a beacon; line 9: OK0EV with BEACON in the comment.
  EXPECT_EQ(capture->spots[1].mode, Mode::kBeacon);
  EXPECT_EQ(capture->spots[2].mode, Mode::kBeacon);
  EXPECT_EQ(capture->spots[2].dx, "OK0EV");
}

TEST(RealData, ATelnetSessionWithOneLiveSpot) {
  READ_REAL_OR_SKIP(session, "dxde/ai3i-dxspider-telnet-session-2026-03-01.txt");
  EXPECT_EQ(*session->detected, SourceFormat::kTelnet);
  EXPECT_EQ(session->counts.skipped, 28u);
  EXPECT_EQ(session->counts.rejected, 0u);
  ASSERT_EQ(session->spots.size(), 1u);
  const Spot& spot = session->spots[0];
  // DX de XE1TS:      1851.4  XE1RCS   ...   0333Z DL80 BEL BEL, dated by the
  // prompt before it: "N0CALL de AI3I-15  1-Mar-2026 0333Z dxspider >".
  EXPECT_EQ(spot.spotter, "XE1TS");
  EXPECT_EQ(spot.dx, "XE1RCS");
  EXPECT_EQ(spot.frequency, 1851.4);
  EXPECT_EQ(spot.comment, "");
  EXPECT_EQ(spot.time, DayStart(2026, 3, 1) + 3 * kHour + 33 * kMinute);
  EXPECT_EQ(spot.position, 23u);
}

TEST(RealData, AnArClusterStyleCaptureRunningBackwardsOverMidnight) {
  READ_REAL_OR_SKIP(capture, "dxde/flcluster-arcluster-style-9spots.txt", DayStart(2017, 8, 29));
  ASSERT_EQ(capture->spots.size(), 9u);
  EXPECT_TRUE(capture->rejects.empty());
  const std::int64_t day = DayStart(2017, 8, 29);
  EXPECT_EQ(capture->spots[0].time, day + 21 * kMinute);
  EXPECT_EQ(capture->spots[0].comment, "FT8 EN63>EK70");
  EXPECT_EQ(capture->spots[3].comment, "DN17NR<F2>EN66HM            MI");
  EXPECT_EQ(capture->spots[7].time, day + 3 * kMinute);
  EXPECT_EQ(capture->spots[8].time, day - 5 * kMinute);
  EXPECT_EQ(capture->spots[8].comment, "tnx Carlos");
}

}  // namespace
}  // namespace dxtally::history::sources
