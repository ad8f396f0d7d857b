#include "data/spot_database.h"

#include <gtest/gtest.h>

#include "temp_drive.h"

namespace dxtally::data {
namespace {

using namespace std::string_literals;

TEST(SpotterCall, CutsAtTheFirstNulAndFillsWithBlanks) {
  const struct {
    std::string field;
    std::string call;
  } cases[] = {
      {"EA3XYZ\0AB"s, "EA3XYZ   "},
      {"\0EA3XYZAB"s, "         "},
      {"ea3xyz/p\x01"s, "ea3xyz/p\x01"},
      {"EA3XYZ"s, "EA3XYZ"},  // a field cut short by the end of the file stays short
      {""s, ""},
      {"AB\0"s, "AB       "},
  };
  for (const auto& c : cases) EXPECT_EQ(SpotterCall(c.field), c.call);
}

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
    EXPECT_EQ(IsCapped(window), c.capped) << c.size;
    if (IsCapped(window)) CapWindow(window, c.size);
    EXPECT_EQ(window.spotCount, c.spotCount) << c.size;
    EXPECT_EQ(window.startOffset, c.startOffset) << c.size;
    EXPECT_EQ(window.startOffset % kRecordSize, 0) << c.size;
  }
  EXPECT_EQ(static_cast<double>(WindowOfSize(1000).spotCount), 11.627906799316406);
}

TEST(ReadSpot, ReadsBothFieldsAndShortRecords) {
  testing::TempDrive drive;
  std::string records = testing::SpotRecord(" 7005.5", "EA3XYZ") + testing::SpotRecord("14025.0 ", "EA1ABCDEF");
  drive.Write("packclus/dx.dat", records + records.substr(0, 78) + "");
  host::ByteFile database = host::OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");

  Spot first = ReadSpot(database, 0);
  EXPECT_EQ(first.frequency, 7005.5);
  EXPECT_EQ(first.Call(), "EA3XYZ   ");
  EXPECT_EQ(ReadSpot(database, 86).Call(), "EA1ABCDEF");
  // The third record is 78 bytes: its spotter field has 6 bytes, "EA3XYZ".
  Spot shortOne = ReadSpot(database, 172);
  EXPECT_EQ(shortOne.frequency, 7005.5);
  EXPECT_EQ(shortOne.Call(), "EA3XYZ");
  EXPECT_EQ(ReadWholeRecord(database, 172).size(), 78u);
  EXPECT_EQ(ReadWholeRecord(database, 86), records.substr(86));
}

TEST(ReadSpot, RecordEndingBeforeTheSpotterFieldHasAnEmptyCall) {
  testing::TempDrive drive;
  std::string record = testing::SpotRecord("14025.0 ", "EA3XYZ");
  drive.Write("packclus/dx.dat", record + record.substr(0, 43));
  host::ByteFile database = host::OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");
  host::FileSize(database);
  Spot spot = ReadSpot(database, 86);
  EXPECT_EQ(spot.frequency, 14025);
  EXPECT_EQ(spot.Call(), "");
}

}  // namespace
}  // namespace dxtally::data
