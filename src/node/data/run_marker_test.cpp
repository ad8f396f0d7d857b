#include "data/run_marker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace dxtally::data {
namespace {

float PreviousCountOf(const std::string& content) { return ParsePreviousCount(content); }

TEST(ParsePreviousCount, DividesTheStoredSizeByTheRecordSize) {
  EXPECT_EQ(PreviousCountOf(""), 0.0f);
  EXPECT_EQ(PreviousCountOf(" 344000"), 4000.0f);
  EXPECT_EQ(PreviousCountOf(" 860000"), 10000.0f);  // not capped
  EXPECT_EQ(static_cast<double>(PreviousCountOf(" 1000")), 11.627906799316406);
  EXPECT_EQ(PreviousCountOf("garbage"), 0.0f);
  EXPECT_EQ(PreviousCountOf(" -8600"), -100.0f);
}

TEST(ParsePreviousCount, ValuesBeyondSinglePrecisionBecomeInfinite) {
  EXPECT_EQ(PreviousCountOf(" 1E300"), INFINITY);
  EXPECT_EQ(PreviousCountOf("-1E300"), -INFINITY);
  EXPECT_EQ(PreviousCountOf(" 999999999999999999E306"), INFINITY);
  // Just below the single-precision limit the value stays finite.
  EXPECT_TRUE(std::isfinite(PreviousCountOf(" 3.4E38")));
}

TEST(ParsePreviousCount, ReadsOnlyTheStartOfAHugeFile) {
  std::string content = " 344000" + std::string(kMaxMarkerRead, ' ') + "9";
  EXPECT_EQ(PreviousCountOf(content), 4000.0f);
  // A number running past the bounded read is read as far as it goes.
  std::string digits = std::string(kMaxMarkerRead - 3, ' ') + "860000";
  EXPECT_EQ(PreviousCountOf(digits), 860.0f / 86.0f);
}

TEST(FormatRunMarker, TheSizeTextWithABlankWhereTheOldContentIsLonger) {
  const struct {
    std::int64_t databaseSize;
    std::int64_t markerSize;
    std::string bytes;
    std::int64_t length;
  } cases[] = {
      {430000, 8, " 430000 ", 7},  // the old " 1720000" runs one byte past the new text
      {430000, 7, " 430000", 7},
      {430000, 0, " 430000", 7},  // a new file
      {0, 0, " 0", 2},
      {0, 7, " 0 ", 2},
      {1073741824, 7, " 1073741824", 11},
  };
  for (const auto& c : cases) {
    const RunMarkerUpdate update = FormatRunMarker(c.databaseSize, c.markerSize);
    EXPECT_EQ(update.bytes, c.bytes) << c.databaseSize << " over " << c.markerSize;
    EXPECT_EQ(update.length, c.length) << c.databaseSize << " over " << c.markerSize;
    // Between the write and the cut a reader sees the new text, then the old
    // content's tail, which the blank keeps out of the number.
    if (c.markerSize > update.length) {
      EXPECT_EQ(ParsePreviousCount(update.bytes + "9999"), ParsePreviousCount(update.bytes)) << c.databaseSize;
    }
  }
}

}  // namespace
}  // namespace dxtally::data
