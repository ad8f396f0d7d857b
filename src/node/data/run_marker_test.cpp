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

TEST(RunMarkerText, ABlankAndTheDigitsOfTheSizeAndNothingElse) {
  const struct {
    std::int64_t databaseSize;
    const char* text;
  } cases[] = {{430000, " 430000"}, {0, " 0"}, {1073741824, " 1073741824"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunMarkerText(c.databaseSize), c.text) << c.databaseSize;
    // Read back by the next run as the size it stores.
    EXPECT_EQ(ParsePreviousCount(RunMarkerText(c.databaseSize)),
              static_cast<float>(static_cast<double>(c.databaseSize) / 86.0));
  }
}

}  // namespace
}  // namespace dxtally::data
