// The node's dx.dat records: frequency and spotter as the node run reads them.

#include "history/sources/node_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/sources/reader.h"

namespace dxtally::history::sources {
namespace {

std::string Record(const std::string& frequency, const std::string& spotter) {
  std::string record(kNodeRecordSize, ' ');
  record.replace(0, frequency.size(), frequency);
  record.replace(72, spotter.size(), spotter);
  return record;
}

TEST(NodeRecord, FrequencyAndSpotterAsTheNodeRunReadsThem) {
  Spot spot;
  ASSERT_EQ(ReadNodeRecord(Record("14025.0", "K1ABC"), spot).kind, LineKind::kSpot);
  EXPECT_EQ(spot.frequency, 14025.0);
  EXPECT_EQ(spot.spotter, "K1ABC");
  EXPECT_EQ(spot.time, kNoTime);
  EXPECT_TRUE(spot.dx.empty());
  // The call stops at a NUL; code page 437 bytes are kept.
  ASSERT_EQ(ReadNodeRecord(Record("&H20", std::string("\x8e"
                                                      "K1\0XYZ",
                                                      6)),
                           spot)
                .kind,
            LineKind::kSpot);
  EXPECT_EQ(spot.frequency, 32.0);
  EXPECT_EQ(spot.spotter,
            "\x8e"
            "K1");
  // Every record is a spot, as the node run counts it: a frequency of no band
  // is out of band, and one that reads as no number is 0.
  const struct {
    std::string field;
    double frequency;
  } outOfBand[] = {{"-7005.0", -7005.0}, {"0.0", 0.0}, {"        ", 0.0}, {"junk", 0.0}, {"9e999", 0.0}};
  for (const auto& c : outOfBand) {
    ASSERT_EQ(ReadNodeRecord(Record(c.field, "K1ABC"), spot).kind, LineKind::kSpot) << c.field;
    EXPECT_EQ(spot.frequency, c.frequency) << c.field;
    EXPECT_EQ(spot.spotter, "K1ABC") << c.field;
  }
  // A short last record still has its frequency.
  ASSERT_EQ(ReadNodeRecord("7005.0", spot).kind, LineKind::kSpot);
  EXPECT_EQ(spot.frequency, 7005.0);
  EXPECT_TRUE(spot.spotter.empty());
}

TEST(NodeRecord, RecordsSplitAcrossPiecesAndAShortLastOne) {
  const std::string bytes = Record("14025.0", "K1ABC") + Record("0", "BAD") + Record("7005.0", "W1AW") + "3510.0";
  for (const bool readLast : {false, true}) {
    ReadOptions options{"dx.dat", 0};
    options.readUnterminatedLast = readLast;
    std::vector<std::uint64_t> positions;
    std::vector<std::uint64_t> rejects;
    const Sinks sinks{[&](Spot& spot, std::uint64_t) { positions.push_back(spot.position); },
                      [&](std::uint64_t offset, std::string_view) { rejects.push_back(offset); }};
    Reader reader = StartReader(SourceFormat::kNodeDatabase, options);
    for (std::size_t at = 0; at < bytes.size(); at += 50) Feed(reader, std::string_view(bytes).substr(at, 50), sinks);
    Finish(reader, sinks);
    EXPECT_EQ(positions,
              readLast ? (std::vector<std::uint64_t>{0, 86, 172, 258}) : (std::vector<std::uint64_t>{0, 86, 172}));
    EXPECT_TRUE(rejects.empty());
    EXPECT_EQ(reader.state.offset, 258u);
  }
}

}  // namespace
}  // namespace dxtally::history::sources
