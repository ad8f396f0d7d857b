#include "data/run_marker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "temp_drive.h"

namespace dxtally::data {
namespace {

float PreviousCountOf(const std::string& content) {
  testing::TempDrive drive;
  drive.Write("packclus/dxtally.ctr", content);
  host::ByteFile marker = host::OpenByteFileForUpdate(drive.HostDrive(), "\\packclus\\dxtally.ctr");
  return ReadPreviousCount(marker);
}

TEST(ReadPreviousCount, DividesTheStoredSizeByTheRecordSize) {
  EXPECT_EQ(PreviousCountOf(""), 0.0f);
  EXPECT_EQ(PreviousCountOf(" 344000"), 4000.0f);
  EXPECT_EQ(PreviousCountOf(" 860000"), 10000.0f);  // not capped
  EXPECT_EQ(static_cast<double>(PreviousCountOf(" 1000")), 11.627906799316406);
  EXPECT_EQ(PreviousCountOf("garbage"), 0.0f);
  EXPECT_EQ(PreviousCountOf(" -8600"), -100.0f);
}

TEST(ReadPreviousCount, ValuesBeyondSinglePrecisionBecomeInfinite) {
  EXPECT_EQ(PreviousCountOf(" 1E300"), INFINITY);
  EXPECT_EQ(PreviousCountOf("-1E300"), -INFINITY);
  EXPECT_EQ(PreviousCountOf(" 999999999999999999E306"), INFINITY);
  // Just below the single-precision limit the value stays finite.
  EXPECT_TRUE(std::isfinite(PreviousCountOf(" 3.4E38")));
}

TEST(ReadPreviousCount, ReadsOnlyTheStartOfAHugeFile) {
  std::string content = " 344000" + std::string(kMaxMarkerRead, ' ') + "9";
  EXPECT_EQ(PreviousCountOf(content), 4000.0f);
  // A number running past the bounded read is read as far as it goes.
  std::string digits = std::string(kMaxMarkerRead - 3, ' ') + "860000";
  EXPECT_EQ(PreviousCountOf(digits), 860.0f / 86.0f);
}

TEST(StoreRunMarker, ReplacesTheWholeContentWithTheSizeText) {
  testing::TempDrive drive;
  drive.Write("packclus/dxtally.ctr", " 1720000");
  drive.Write("packclus/dx.dat", std::string(430000, 'x'));
  host::ByteFile marker = host::OpenByteFileForUpdate(drive.HostDrive(), "\\packclus\\dxtally.ctr");
  host::ByteFile database = host::OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");
  StoreRunMarker(marker, database);
  host::Close(marker);
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 430000");
}

}  // namespace
}  // namespace dxtally::data
