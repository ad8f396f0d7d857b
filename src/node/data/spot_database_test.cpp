/*
 * Checks the window arithmetic around the 4000-record limit and the decoding of records cut at
 * different lengths. Both tests walk a table of cases and print the size or length of the one that
 * fails.
 */
#include "data/spot_database.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "temp_drive.h"

namespace dxtally::data {
namespace {

TEST(RecordWindow, CountsAndCapsBySize) {
  const struct {
    std::int64_t size;
    float spotCount;
    bool capped;
    std::int64_t startOffset;
  } cases[] = {
      // One size a line reads best here.
      // clang-format off
      {430, 430.0f / 86, false, 0},
      {516, 6, false, 0},
      {559, 6.5f, false, 0},
      {1000, static_cast<float>(1000.0 / 86), false, 0},
      {344000, 4000, false, 0},
      {344001, 4000, true, 86},  // 1 byte into a stored record: starts at the next one
      {344043, 4000, true, 86},
      {344086, 4000, true, 86},
      {344087, 4000, true, 172},
      {1073741824, 4000, true, 1073397906},
      // clang-format on
  };
  for (const auto& c : cases) {
    RecordWindow window = WindowOfSize(c.size);
    EXPECT_EQ(NeedsCap(window), c.capped) << c.size;
    // Capped just when asked for, as a window of 344000 bytes must stay as measured. Size 344087
    // would start at 87, which is 1 past a boundary, so 85 more give 172.
    if (NeedsCap(window)) CapWindow(window, c.size);
    EXPECT_EQ(ReachesCap(window), c.capped || c.spotCount == 4000) << c.size;
    EXPECT_EQ(window.spotCount, c.spotCount) << c.size;
    EXPECT_EQ(window.startOffset, c.startOffset) << c.size;
    EXPECT_EQ(window.startOffset % base::kRecordSize, 0) << c.size;
  }
  // The quotient is held in single precision, so the expected value differs from the double 1000.0
  // / 86.
  EXPECT_EQ(static_cast<double>(WindowOfSize(1000).spotCount), 11.627906799316406);
}

// The spotter field begins at byte 72, so 73 bytes leave one letter of the call and 72 none; four
// bytes leave "1402" of the frequency.
TEST(DecodeSpot, BothFieldsAndRecordsCutShort) {
  const std::string record = testing::SpotRecord("14025.0 ", "EA1ABCDEF");
  const struct {
    std::size_t length;
    double frequency;
    std::string call;
  } cases[] = {
      {86, 14025.0, "EA1ABCDEF"},
      {81, 14025.0, "EA1ABCDEF"},
      {78, 14025.0, "EA1ABC"},  // the spotter field cut to 6 bytes
      {73, 14025.0, "E"},
      {72, 14025.0, ""},  // ends before the spotter field
      {43, 14025.0, ""},
      {4, 1402, ""},  // the frequency text cut short
      {0, 0, ""},
  };
  for (const auto& c : cases) {
    const Spot spot = DecodeSpot(std::string_view(record).substr(0, c.length));
    EXPECT_EQ(spot.frequency, c.frequency) << c.length;
    EXPECT_EQ(spot.Call(), c.call) << c.length;
  }
  // A call shorter than the nine-byte field keeps its trailing blanks.
  EXPECT_EQ(DecodeSpot(testing::SpotRecord(" 7005.5", "EA3XYZ")).Call(), "EA3XYZ   ");
}

}  // namespace
}  // namespace dxtally::data
