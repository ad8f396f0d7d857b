#include "history/views/zoned.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"
#include "host/environment.h"

namespace dxtally::history::views {
namespace {

using testing::Utc;

// Around the two changes of summer time in Madrid in 2026 (at 01:00Z on
// 29 March and 25 October), with the local time of each spot.
const std::vector<testing::HandSpot> kSpots = {
    {"2026-03-28T23:30", "DL1AA", "K1ABC", "20m", "FT8"},  // 29th 00:30 CET
    {"2026-03-29T00:30", "DL1AA", "K1ABC", "20m", "FT8"},  // 01:30 CET
    {"2026-03-29T01:30", "DL1AA", "K1ABC", "40m", "CW"},   // 03:30 CEST
    {"2026-03-29T21:59", "DL1AA", "K1ABC", "20m", "FT8"},  // 23:59 CEST
    {"2026-03-29T22:00", "DL1AA", "K1ABC", "20m", "FT8"},  // 30th 00:00 CEST
    {"2026-10-24T22:00", "DL1AA", "K1ABC", "20m", "FT8"},  // 25th 00:00 CEST
    {"2026-10-25T00:30", "DL1AA", "K1ABC", "20m", "FT8"},  // 02:30 CEST
    {"2026-10-25T01:30", "DL1AA", "K1ABC", "20m", "FT8"},  // 02:30 CET, the hour again
    {"2026-10-25T22:59", "DL1AA", "K1ABC", "40m", "CW"},   // 23:59 CET
    {"2026-10-25T23:00", "DL1AA", "K1ABC", "40m", "CW"},   // 26th 00:00 CET
};

struct ZonedTest : ::testing::Test {
  void SetUp() override {
    for (const char* name : {"Europe/Madrid", "Asia/Kolkata"})
      if (!host::TimeZoneExists(name)) GTEST_SKIP() << "no tzdata zone " << name << " (apt-get install tzdata)";
    testing::MakeHandStore(dir.Path("store.sqlite"), kSpots, "2026-10-25");
    db = store::OpenStore(dir.Path("store.sqlite"), store::Access::kRead);
  }
  static utc::Zone Zone(const std::string& name) {
    host::SelectTimeZone(name);
    return {name, [](std::int64_t time) { return std::int64_t{host::UtcOffsetAt(time)}; }};
  }
  static Request Period(std::string_view since, std::string_view until) {
    Request request;
    request.period = {Utc(since), Utc(until)};
    return request;
  }
  testing::TempDir dir;
  store::Database db;
};

TEST_F(ZonedTest, MadridsDaysOf23And25HoursAndTheHourThatComesTwice) {
  const utc::Zone madrid = Zone("Europe/Madrid");
  const struct {
    const char* since;
    const char* until;
    std::vector<std::string> days;
    std::vector<std::int64_t> hours;
    std::vector<std::uint64_t> spots;
    std::vector<std::string> offsets;  // in the order they come
  } cases[] = {
      {"2026-03-28T23:00", "2026-03-30T22:00", {"2026-03-29", "2026-03-30"}, {23, 24}, {4, 1}, {"+01:00", "+02:00"}},
      {"2026-10-24T22:00", "2026-10-26T23:00", {"2026-10-25", "2026-10-26"}, {25, 24}, {4, 1}, {"+02:00", "+01:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.since);
    const DaysView view = ComputeZonedDays(db, Period(c.since, c.until), madrid);
    ASSERT_EQ(view.grid.rows.size(), c.days.size());
    ASSERT_EQ(view.spans.size(), c.days.size());
    for (std::size_t i = 0; i < c.days.size(); ++i) {
      EXPECT_EQ(view.grid.rows[i].label, c.days[i]);
      EXPECT_EQ((view.spans[i].until - view.spans[i].since) / 3600, c.hours[i]) << c.days[i];
      EXPECT_EQ(view.grid.rows[i].total, c.spots[i]) << c.days[i];
    }
    EXPECT_EQ(view.context.zone, "Europe/Madrid");
    EXPECT_EQ(view.context.zoneOffsets, c.offsets);
  }
  const HoursView hours = ComputeZonedHours(db, Period("2026-10-24T22:00", "2026-10-26T23:00"), madrid);
  EXPECT_EQ(hours.grid.rows[0].total, 2u);  // 00:00 on the 25th and on the 26th
  EXPECT_EQ(hours.grid.rows[2].total, 2u);  // 02:30 twice
  EXPECT_EQ(hours.grid.rows[23].total, 1u);
  EXPECT_EQ(hours.grid.totals.total, 5u);
}

TEST_F(ZonedTest, KolkataFromTheKeptSpotsOnlyAndRefusedBeforeThem) {
  const utc::Zone kolkata = Zone("Asia/Kolkata");
  const auto problem = ZoneProblem(db, Period("2026-10-24", "2026-10-27"), kolkata);
  ASSERT_TRUE(problem);
  EXPECT_EQ(*problem,
            "--tz Asia/Kolkata is +05:30 off UTC, not a whole number of hours, so its hours come from the kept "
            "spots only, which begin 2026-10-25T00:00:00Z: give a period from then on");
  const Request kept = Period("2026-10-25", "2026-10-27");
  EXPECT_FALSE(ZoneProblem(db, kept, kolkata));
  // 00:30Z is 06:00 and 01:30Z 07:00 on the 25th; 22:59Z 04:29 and 23:00Z
  // 04:30 on the 26th.
  const DaysView days = ComputeZonedDays(db, kept, kolkata);
  ASSERT_EQ(days.grid.rows.size(), 3u);
  EXPECT_EQ(days.grid.rows[0].label, "2026-10-25");
  EXPECT_EQ(days.grid.rows[0].total, 2u);
  EXPECT_EQ(days.grid.rows[1].total, 2u);
  const HoursView hours = ComputeZonedHours(db, kept, kolkata);
  EXPECT_EQ(hours.grid.rows[4].total, 2u);
  EXPECT_EQ(hours.grid.rows[6].total, 1u);
  EXPECT_EQ(hours.grid.rows[7].total, 1u);
  // A zone of whole hours needs no kept spots.
  EXPECT_FALSE(ZoneProblem(db, Period("2026-03-28", "2026-03-31"), Zone("Europe/Madrid")));
}

}  // namespace
}  // namespace dxtally::history::views
