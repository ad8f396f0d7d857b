/*
 * Writes small databases to a temporary drive and reads their records back by byte offset, with
 * the last record cut inside the spotter field or before it.
 */
#include "driver/spot_reads.h"

#include <gtest/gtest.h>

#include <string>

#include "host/byte_file.h"
#include "temp_drive.h"

namespace dxtally::driver {
namespace {

TEST(ReadSpot, ReadsBothFieldsAndShortRecords) {
  testing::TempDrive drive;
  std::string records = testing::SpotRecord(" 7005.5", "EA3XYZ") + testing::SpotRecord("14025.0 ", "EA1ABCDEF");
  // Two whole records of 86 bytes, then the first 78 bytes of the first one again, so the third
  // starts at 172.
  drive.Write("packclus/dx.dat", records + records.substr(0, 78) + "");
  host::ByteFile database = host::OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");

  data::Spot first = ReadSpot(database, 0);
  EXPECT_EQ(first.frequency, 7005.5);
  // The call keeps the blanks that fill its nine-byte field.
  EXPECT_EQ(first.Call(), "EA3XYZ   ");
  EXPECT_EQ(ReadSpot(database, 86).Call(), "EA1ABCDEF");
  // The third record is 78 bytes: its spotter field has 6 bytes, "EA3XYZ".
  data::Spot shortOne = ReadSpot(database, 172);
  EXPECT_EQ(shortOne.frequency, 7005.5);
  EXPECT_EQ(shortOne.Call(), "EA3XYZ");
  EXPECT_EQ(ReadWholeRecord(database, 172).size(), 78u);
  EXPECT_EQ(ReadWholeRecord(database, 86), records.substr(86));
}

TEST(ReadSpot, RecordEndingBeforeTheSpotterFieldHasAnEmptyCall) {
  testing::TempDrive drive;
  std::string record = testing::SpotRecord("14025.0 ", "EA3XYZ");
  // The spotter field starts at byte 72, so 43 bytes hold the frequency but none of the call.
  drive.Write("packclus/dx.dat", record + record.substr(0, 43));
  host::ByteFile database = host::OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");
  host::FileSize(database);
  data::Spot spot = ReadSpot(database, 86);
  EXPECT_EQ(spot.frequency, 14025);
  EXPECT_EQ(spot.Call(), "");
}

}  // namespace
}  // namespace dxtally::driver
