// A period whose ends lie before the kept spots: the part hours (days, for
// the views by call) there are counted whole from the counts kept for ever,
// and every output states the period counted.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "history/hand_store.h"
#include "history/render/csv_views.h"
#include "history/render/json_views.h"
#include "history/render/text_views.h"
#include "history/store_fixture.h"
#include "history/utc/utc_time.h"
#include "history/views/views.h"

namespace dxtally::history {
namespace {

using testing::Utc;

// 2026-06-01, a day of one spot each 5 minutes (12 an hour), and 2026-06-04,
// the newest, the same; with one day kept, the first day's spots are gone
// and only its counts remain.
struct WidenedTest : ::testing::Test {
  void SetUp() override {
    store::Import import = store::BeginImport(store.db, 1, Utc("2026-06-05"));
    std::vector<store::StoredSpot> spots;
    for (const char* day : {"2026-06-01", "2026-06-04"}) {
      for (int i = 0; i < 288; ++i) {
        spots.push_back(testing::MakeSpot(Utc(day) + std::int64_t{300} * i, 14025.0, "DX" + std::to_string(i % 7),
                                          "SP" + std::to_string(i % 5)));
      }
    }
    testing::SpotBatch batch = testing::MakeBatch("spots", std::move(spots));
    testing::Commit(store.db, import, batch);
    ASSERT_EQ(store::ApplyRetention(store.db, 1), 288);
  }
  static views::Request Period(const char* since, const char* until) {
    views::Request request;
    request.period = {Utc(since), Utc(until)};
    return request;
  }
  testing::StoreFixture store;
};

std::string Counted(const views::ViewContext& context) {
  if (!context.widened) return "as asked";
  return utc::FormatUtcTime(context.widened->since) + " to " + utc::FormatUtcTime(context.widened->until);
}

TEST_F(WidenedTest, PartHoursBeforeTheKeptSpotsCountWhole) {
  struct Case {
    const char* since;
    const char* until;
    std::string counted;  // by the views by hour
    std::uint64_t spots;  // of bands, hours and days alike
    std::string byCall;   // counted by the views by call
    std::uint64_t callSpots;
  };
  const Case cases[] = {
      {"2026-06-01T05:30", "2026-06-01T07:45", "2026-06-01T05:00:00Z to 2026-06-01T08:00:00Z", 36,
       "2026-06-01T00:00:00Z to 2026-06-02T00:00:00Z", 288},
      {"2026-06-01T05:30", "2026-06-01T05:45", "2026-06-01T05:00:00Z to 2026-06-01T06:00:00Z", 12,
       "2026-06-01T00:00:00Z to 2026-06-02T00:00:00Z", 288},
      {"2026-06-01T06:00", "2026-06-01T08:00", "as asked", 24, "2026-06-01T00:00:00Z to 2026-06-02T00:00:00Z", 288},
      {"2026-06-01", "2026-06-02", "as asked", 288, "as asked", 288},
      // From a day before the kept spots into them: only the old end widens.
      {"2026-06-01T23:30", "2026-06-04T00:30", "2026-06-01T23:00:00Z to 2026-06-04T00:30:00Z", 12 + 6,
       "2026-06-01T00:00:00Z to 2026-06-04T00:30:00Z", 288 + 6},
      // Within the kept spots, counted as asked.
      {"2026-06-04T05:30", "2026-06-04T07:45", "as asked", 27, "as asked", 27},
      // Before any spot: nothing to count, and nothing to widen it to.
      {"2026-05-20T05:30", "2026-05-20T07:45", "2026-05-20T05:00:00Z to 2026-05-20T08:00:00Z", 0,
       "2026-05-20T00:00:00Z to 2026-05-21T00:00:00Z", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.since) + " to " + c.until);
    const auto request = Period(c.since, c.until);
    const auto bands = views::ComputeBands(store.db, request);
    const auto hours = views::ComputeHours(store.db, request);
    const auto days = views::ComputeDays(store.db, request);
    for (const auto* context : {&bands.context, &hours.context, &days.context}) {
      EXPECT_EQ(Counted(*context), c.counted);
      EXPECT_EQ(context->spots, c.spots);
    }
    const auto spotters = views::ComputeSpotters(store.db, request);
    const auto dx = views::ComputeDx(store.db, request);
    for (const auto* context : {&spotters.context, &dx.context}) {
      EXPECT_EQ(Counted(*context), c.byCall);
      EXPECT_EQ(context->spots, c.callSpots);
    }
  }
}

// The period before, which bands compares against, is counted the same way.
TEST_F(WidenedTest, ThePeriodBeforeWidensToo) {
  const auto bands = views::ComputeBands(store.db, Period("2026-06-01T07:45", "2026-06-01T10:00"));
  EXPECT_EQ(utc::FormatUtcTime(bands.before.since), "2026-06-01T05:00:00Z");
  EXPECT_EQ(utc::FormatUtcTime(bands.before.until), "2026-06-01T08:00:00Z");
  EXPECT_EQ(bands.totalChange.before, 36u);
}

TEST_F(WidenedTest, EveryOutputStatesThePeriodCounted) {
  const auto request = Period("2026-06-01T05:30", "2026-06-01T07:45");
  const auto bands = views::ComputeBands(store.db, request);
  const std::string text = render::BandsText(bands);
  EXPECT_TRUE(
      text.starts_with("Spots by band and mode\n"
                       "2026-06-01T05:30:00Z to 2026-06-01T07:45:00Z, plan 2026, people and skimmers\n"
                       "Counted 2026-06-01T05:00:00Z to 2026-06-01T08:00:00Z, by whole hours at the ends\n"
                       "(the spots of their parts are no longer kept)\n\n"))
      << text;
  EXPECT_EQ(text.find("No spots"), std::string::npos);
  const std::string spotters = render::SpottersText(views::ComputeSpotters(store.db, request));
  EXPECT_NE(spotters.find("\nCounted 2026-06-01T00:00:00Z to 2026-06-02T00:00:00Z, by whole days at the ends\n"),
            std::string::npos)
      << spotters;

  const auto json = nlohmann::json::parse(render::BandsJson(bands));
  EXPECT_EQ(json["period"]["since"], "2026-06-01T05:30:00Z");
  EXPECT_EQ(json["counted_period"]["since"], "2026-06-01T05:00:00Z");
  EXPECT_EQ(json["counted_period"]["until"], "2026-06-01T08:00:00Z");
  EXPECT_EQ(json["widened"], true);
  EXPECT_EQ(json["spots"], 36);
  EXPECT_EQ(json["empty"], false);

  const std::string csv = render::HoursCsv(views::ComputeHours(store.db, request));
  EXPECT_TRUE(csv.starts_with("hour,")) << csv;
  EXPECT_NE(csv.find(",total,counted_since,counted_until\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\n05,"), std::string::npos);
  EXPECT_NE(csv.find(",12,2026-06-01T05:00:00Z,2026-06-01T08:00:00Z\r\n"), std::string::npos) << csv;

  // As asked where nothing widened.
  const auto kept = nlohmann::json::parse(
      render::BandsJson(views::ComputeBands(store.db, Period("2026-06-04T05:30", "2026-06-04T07:45"))));
  EXPECT_EQ(kept["counted_period"], kept["period"]);
  EXPECT_EQ(kept["widened"], false);
}

TEST(PeriodParts, SplitsAPeriodIntoWholeUnitsAndParts) {
  constexpr std::int64_t kHour = 3600;
  const std::int64_t kept = 10 * kHour;
  struct Case {
    views::Period period;
    std::vector<views::Period> counts;
    std::vector<views::Period> spots;
    views::Period counted;
  };
  const Case cases[] = {
      // Within the kept spots: whole hours and the two parts.
      {{11 * kHour + 60, 14 * kHour + 60},
       {{12 * kHour, 14 * kHour}},
       {{11 * kHour + 60, 12 * kHour}, {14 * kHour, 14 * kHour + 60}},
       {11 * kHour + 60, 14 * kHour + 60}},
      // Both parts in the hour around the hour's end.
      {{11 * kHour + 60, 12 * kHour + 60},
       {},
       {{11 * kHour + 60, 12 * kHour}, {12 * kHour, 12 * kHour + 60}},
       {11 * kHour + 60, 12 * kHour + 60}},
      {{11 * kHour + 60, 11 * kHour + 120},
       {},
       {{11 * kHour + 60, 11 * kHour + 120}},
       {11 * kHour + 60, 11 * kHour + 120}},
      // Before them: the part hours count whole.
      {{5 * kHour + 60, 7 * kHour + 60},
       {{6 * kHour, 7 * kHour}, {5 * kHour, 6 * kHour}, {7 * kHour, 8 * kHour}},
       {},
       {5 * kHour, 8 * kHour}},
      // Across their start: the old end widens, the new one does not.
      {{9 * kHour + 60, 10 * kHour + 60},
       {{9 * kHour, 10 * kHour}},
       {{10 * kHour, 10 * kHour + 60}},
       {9 * kHour, 10 * kHour + 60}},
      {{5 * kHour, 5 * kHour}, {}, {}, {5 * kHour, 5 * kHour}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.period.since) + " " + std::to_string(c.period.until));
    const auto parts = views::PartsOf(c.period, kHour, kept);
    auto same = [](const std::vector<views::Period>& a, const std::vector<views::Period>& b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].since != b[i].since || a[i].until != b[i].until) return false;
      return true;
    };
    EXPECT_TRUE(same(parts.counts, c.counts));
    EXPECT_TRUE(same(parts.spots, c.spots));
    EXPECT_EQ(parts.counted.since, c.counted.since);
    EXPECT_EQ(parts.counted.until, c.counted.until);
  }
}

}  // namespace
}  // namespace dxtally::history
