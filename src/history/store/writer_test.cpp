#include "history/store/writer.h"

#include <gtest/gtest.h>

#include "history/day_count_rows.h"
#include "history/store/reclassify.h"
#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::Count;
using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;
using testing::StoreFixture;

constexpr std::int64_t kHour = 3600;

TEST(Commit, CountsEachSpotOnceWhateverItsSource) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  testing::SpotBatch spots = MakeBatch("/spots/349.dat",
                                       {MakeSpot(kDay0 + 60, 14025.0, "K1ABC", "DL1XYZ"),
                                        MakeSpot(kDay0 + 90, 14025.04, "K1ABC", "DL1XYZ"),  // same minute, 0.1 kHz
                                        MakeSpot(kDay0 + 130, 14025.0, "K1ABC", "DL1XYZ"),  // next minute
                                        MakeSpot(kDay0 + 60, 14025.2, "K1ABC", "DL1XYZ")},  // other frequency
                                       1000);
  Commit(store.db, import, spots);
  EXPECT_EQ(import.totals.spotsAdded, 3);
  EXPECT_EQ(import.totals.duplicates, 1);

  // A telnet log of the same node: the same spots again, and one new.
  testing::SpotBatch telnet = MakeBatch("/logs/telnet.log", {MakeSpot(kDay0 + 75, 14025.0, "K1ABC", "DL1XYZ"),
                                                             MakeSpot(kDay0 + 60, 7025.0, "K1ABC", "DL1XYZ", "40m")});
  Commit(store.db, import, telnet);
  EXPECT_EQ(import.totals.spotsAdded, 4);
  EXPECT_EQ(import.totals.duplicates, 2);
  EXPECT_EQ(import.totals.files, 2);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot"), 4);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts"), 4);
  testing::ShowDayCountRows(store.db);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM day_spotter_counts WHERE spotter = 'DL1XYZ'"), 4);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM day_dx_counts WHERE band = '40m' AND dx = 'K1ABC'"), 1);
  EXPECT_EQ(Count(store.db, "SELECT position FROM source WHERE path = '/spots/349.dat'"), 1000);
  EXPECT_EQ(Count(store.db, "SELECT spots_added FROM import"), 4);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM import WHERE finished IS NULL"), 1);
  FinishImport(store.db, import, kDay0 + 5);
  EXPECT_EQ(Count(store.db, "SELECT finished FROM import"), kDay0 + 5);
}

// Each kept spot names its own source and format, through files of
// several formats one after another in one import.
TEST(Commit, KeepsEachSpotsSourceAndFormatThroughSourcesOfSeveralFormats) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  const std::vector<std::pair<std::string, SourceFormat>> sources = {{"/spots/349.dat", SourceFormat::kDxSpider},
                                                                     {"/logs/telnet.log", SourceFormat::kTelnet},
                                                                     {"/rbn/1.csv", SourceFormat::kRbn},
                                                                     {"/spots/350.dat", SourceFormat::kDxSpider}};
  for (std::size_t at = 0; at < sources.size(); ++at) {
    StoredSpot spot = MakeSpot(kDay0 + 60 * static_cast<std::int64_t>(at), 14025.0, "K1ABC", "DL1XYZ");
    spot.format = sources[at].second;
    testing::SpotBatch batch = MakeBatch(sources[at].first, {spot});
    Commit(store.db, import, batch);
  }
  for (const auto& [path, format] : sources) {
    const std::string kept =
        "SELECT kept_spot.format FROM kept_spot JOIN source ON source.id = kept_spot.source "
        "WHERE source.path = '" +
        path + "'";
    EXPECT_EQ(Count(store.db, kept), static_cast<int>(format)) << path;
  }
}

TEST(Commit, CountsByHourDaySpotterAndDxWithTheirClassUnderBothPlans) {
  StoreFixture store;
  Import import = BeginImport(store.db, 3, kDay0);
  StoredSpot skimmer = MakeSpot(kDay0 + 2 * kHour + 1, 14074.0, "JA1AA", "W3LPL-#", "20m", "FT8");
  skimmer.skimmer = true;
  skimmer.legacy.mode = Mode::kDigi;
  testing::SpotBatch batch = MakeBatch("/a", {MakeSpot(kDay0 + 2 * kHour, 14025.0, "JA1AA", "DL1XYZ"),
                                              MakeSpot(kDay0 + 2 * kHour + 3599, 14030.0, "JA1AA", "DL1XYZ"), skimmer,
                                              MakeSpot(kDay0 + 86400 + 5, 14030.0, "JA1AA", "DL1XYZ")});
  Commit(store.db, import, batch);
  EXPECT_EQ(Count(store.db, "SELECT spots FROM hour_counts WHERE hour = " + std::to_string(kDay0 + 2 * kHour) +
                                " AND mode = 'CW' AND skimmer = 0"),
            2);
  EXPECT_EQ(Count(store.db,
                  "SELECT spots FROM hour_counts WHERE mode = 'FT8' AND legacy_mode = 'DIGI' AND "
                  "skimmer = 1 AND plan_version = 3"),
            1);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM hour_counts"), 3);
  testing::ShowDayCountRows(store.db);
  EXPECT_EQ(Count(store.db, "SELECT spots FROM day_spotter_counts WHERE day = " + std::to_string(kDay0) +
                                " AND spotter = 'DL1XYZ'"),
            2);
  EXPECT_EQ(Count(store.db,
                  "SELECT sum(spots) FROM day_dx_counts WHERE day = " + std::to_string(kDay0) + " AND dx = 'JA1AA'"),
            3);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM day_dx_counts"), 3);
}

TEST(Commit, KeepsNodeRecordsBySourceAndOffsetApartFromTimedSpots) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  auto record = [](std::uint64_t offset) {
    StoredSpot spot = MakeSpot(kDay0 + 60, 14025.0, "", "DL1XYZ");
    spot.format = SourceFormat::kNodeDatabase;
    spot.position = offset;
    return spot;
  };
  testing::SpotBatch node = MakeBatch("/drive/packclus/dx.dat", {record(0), record(86), record(86)});
  testing::SpotBatch other = MakeBatch("/other/packclus/dx.dat", {record(0)});
  testing::SpotBatch timed = MakeBatch("/spots", {MakeSpot(kDay0 + 60, 14025.0, "", "DL1XYZ")});
  Commit(store.db, import, node);
  Commit(store.db, import, other);
  Commit(store.db, import, timed);
  EXPECT_EQ(import.totals.spotsAdded, 4);
  EXPECT_EQ(import.totals.duplicates, 1);
}

TEST(Commit, AFailedBatchLeavesWhatWasCommittedBefore) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  testing::SpotBatch first = MakeBatch("/a", {MakeSpot(kDay0, 14025.0, "K1ABC", "DL1XYZ")}, 100);
  Commit(store.db, import, first);
  // A trigger that fails on a spot stands for a write that fails midway.
  Execute(
      store.db,
      "CREATE TRIGGER fail BEFORE INSERT ON kept_spot WHEN NEW.frequency = 12345 BEGIN SELECT RAISE(FAIL, 'no room'); "
      "END");
  testing::SpotBatch second = MakeBatch(
      "/a", {MakeSpot(kDay0 + 60, 14025.0, "K2ABC", "DL1XYZ"), MakeSpot(kDay0 + 120, 1234.5, "K3ABC", "DL1XYZ")}, 200);
  EXPECT_THROW(Commit(store.db, import, second), base::Failure);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot"), 1);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts"), 1);
  EXPECT_EQ(Count(store.db, "SELECT position FROM source"), 100);
  EXPECT_EQ(Count(store.db, "SELECT spots_added FROM import"), 1);
  EXPECT_EQ(import.totals.spotsAdded, 1);
}

TEST(ApplyRetention, KeepsTheWholeDaysOfTheWindowAndEveryCount) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  constexpr std::int64_t kDays = 86400;
  testing::SpotBatch batch = MakeBatch(
      "/a", {MakeSpot(kDay0 + 10, 14025.0, "A1A", "DL1XYZ"), MakeSpot(kDay0 + kDays - 1, 14025.0, "A2A", "DL1XYZ"),
             MakeSpot(kDay0 + kDays, 14025.0, "A3A", "DL1XYZ"),
             MakeSpot(kDay0 + 3 * kDays + 7200, 14025.0, "A4A", "DL1XYZ")});
  Commit(store.db, import, batch);
  EXPECT_EQ(ApplyRetention(store.db, 2), 2);  // day 0 goes; days 1 to 3 stay
  EXPECT_EQ(Count(store.db, "SELECT min(time) FROM spot"), kDay0 + kDays);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts"), 4);
  EXPECT_EQ(ApplyRetention(store.db, 2), 0);
  EXPECT_EQ(ApplyRetention(store.db, 0), 1);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot"), 1);
}

TEST(UsePlanVersion, ClassifiesKeptSpotsAgainAndLeavesOlderCountsWithTheirVersion) {
  StoreFixture store;
  EXPECT_EQ(UsePlanVersion(store.db, 1, nullptr), 0);
  EXPECT_EQ(KeptPlanVersion(store.db), 1);
  Import import = BeginImport(store.db, 1, kDay0);
  constexpr std::int64_t kDays = 86400;
  StoredSpot rbn = MakeSpot(kDay0 + 5 * kDays, 14080.0, "K1ABC", "DL1XYZ", "20m", "DIGI");
  rbn.sourceMode = "FT4";
  testing::SpotBatch batch =
      MakeBatch("/a", {MakeSpot(kDay0, 14025.0, "A1A", "DL1XYZ"),  // pruned before the new version
                       MakeSpot(kDay0 + 5 * kDays, 14025.0, "A2A", "DL1XYZ"), rbn});
  Commit(store.db, import, batch);
  ApplyRetention(store.db, 1);
  // Version 2 calls a spot FT4 where its source says so, and 14025 "CW2".
  const Classify version2 = [](const StoredSpot& spot) {
    return PlanClass{{}, spot.sourceMode == "FT4" ? "FT4" : "CW2", spot.spotter == "DL1XYZ"};
  };
  EXPECT_EQ(UsePlanVersion(store.db, 2, version2), 2);
  EXPECT_EQ(KeptPlanVersion(store.db), 2);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot WHERE plan_version = 2 AND skimmer = 1"), 2);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts WHERE plan_version = 2 AND mode = 'FT4'"), 1);
  testing::ShowDayCountRows(store.db);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM day_spotter_counts WHERE plan_version = 2 AND mode = 'CW2'"), 1);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM day_dx_counts WHERE plan_version = 2"), 2);
  // The first day's spot is gone; its count stays as version 1 made it.
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts WHERE plan_version = 1 AND mode = 'CW'"), 1);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts"), 3);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM day_dx_counts"), 3);
  EXPECT_EQ(UsePlanVersion(store.db, 2, version2), 0);
}

// Among many spots, a duplicate of a spot committed before or of one just
// before it in the same transaction is told apart from the new ones, and
// only the new ones are counted.
TEST(Commit, TellsDuplicatesFromNewSpotsAmongManyAddedAtOnce) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  std::vector<StoredSpot> first;
  first.reserve(10);
  for (std::int64_t i = 0; i < 10; ++i) first.push_back(MakeSpot(kDay0 + 60 * i, 14025.0, "K1ABC", "DL1XYZ"));
  testing::SpotBatch before = MakeBatch("/spots/a.dat", first);
  Commit(store.db, import, before);
  ASSERT_EQ(import.totals.spotsAdded, 10);

  std::vector<StoredSpot> spots;
  spots.reserve(100);
  for (std::int64_t i = 0; i < 100; ++i) {
    // Every fifth spot one of the ten already there; every seventh the
    // spot just before it again.
    if (i % 5 == 0) {
      spots.push_back(MakeSpot(kDay0 + 60 * (i % 10), 14025.0, "K1ABC", "DL1XYZ"));
    } else if (i % 7 == 0) {
      spots.push_back(spots.back());
    } else {
      spots.push_back(MakeSpot(kDay0 + 3600 + 60 * i, 7025.0, "JA1AA", "G4AAA", "40m"));
    }
  }
  testing::SpotBatch batch = MakeBatch("/spots/b.dat", {});
  for (std::size_t i = 0; i < 70; ++i) AddSpot(store.db, import, batch.batch, spots[i]);
  batch.spots.assign(spots.begin() + 70, spots.end());
  Commit(store.db, import, batch);
  // 20 of the ten again; of the rest, those at i % 7 == 0 but not i % 5 == 0
  // repeat the one before (i = 7, 14, 21, ..., 98 less 35 and 70: 12).
  EXPECT_EQ(import.totals.duplicates, 32);
  EXPECT_EQ(import.totals.spotsAdded, 10 + 68);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot"), 78);
  testing::ShowDayCountRows(store.db);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM day_dx_counts WHERE dx = 'JA1AA'"), 68);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM day_spotter_counts WHERE spotter = 'DL1XYZ'"), 10);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts"), 78);
}

// Of two forms of one spot in a transaction the one read first is kept,
// whichever form it is, and spots read out of time order are all kept.
TEST(Commit, KeepsTheFormOfASpotReadFirst) {
  struct Case {
    const char* first;
    const char* second;
  };
  for (const Case c : {Case{"OK1FCJ-#", "OK1FCJ"}, Case{"OK1FCJ", "OK1FCJ-#"}}) {
    SCOPED_TRACE(c.first);
    StoreFixture store;
    Import import = BeginImport(store.db, 1, kDay0);
    testing::SpotBatch batch = MakeBatch(
        "/a", {MakeSpot(kDay0 + 600, 7010.0, "W1AW", "DL1AA"), MakeSpot(kDay0 + 61, 14025.0, "W1AW", c.first),
               MakeSpot(kDay0 + 62, 14025.0, "W1AW", c.second), MakeSpot(kDay0 + 30, 14030.0, "W1AW", "DL1AA")});
    Commit(store.db, import, batch);
    EXPECT_EQ(import.totals.duplicates, 1);
    EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot"), 3);
    EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot WHERE spotter = '" + std::string(c.first) +
                                  "' AND time = " + std::to_string(kDay0 + 61)),
              1);
  }
}

// A comment is kept once a day however many spots of the day give it, and
// goes with the day's spots; a spot of a day whose comments retention
// deleted gets its comment again.
TEST(Commit, KeepsACommentOnceADayAndRetentionDeletesItWithItsDay) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  const auto spot = [](std::int64_t time, const char* dx, const char* comment) {
    StoredSpot made = MakeSpot(time, 14025.0, dx, "DL1XYZ");
    made.comment = comment;
    return made;
  };
  testing::SpotBatch first =
      MakeBatch("/a", {spot(kDay0 + 2 * std::int64_t{86400}, "K1A", "up 5"),
                       spot(kDay0 + 2 * std::int64_t{86400} + 60, "K2A", "up 5"), spot(kDay0 + 60, "K3A", "up 5"),
                       spot(kDay0 + 120, "K4A", "CQ"), spot(kDay0 + 180, "K5A", "")});
  Commit(store.db, import, first);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM comment"), 4);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot WHERE comment = CAST('up 5' AS BLOB)"), 3);
  EXPECT_EQ(ApplyRetention(store.db, 1, &import), 3);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM comment"), 1);
  testing::SpotBatch second = MakeBatch("/b", {spot(kDay0 + 240, "K6A", "up 5")});
  Commit(store.db, import, second);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM comment"), 2);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot WHERE comment = CAST('up 5' AS BLOB)"), 3);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM kept_spot"), Count(store.db, "SELECT count(*) FROM spot"));
}

// Count rows go in several a statement too; rows already there add up.
TEST(Commit, AddsToCountRowsAlreadyThereWhenManyGoInAtOnce) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  for (std::int64_t round = 0; round < 2; ++round) {
    std::vector<StoredSpot> spots;
    spots.reserve(50);
    for (std::int64_t i = 0; i < 50; ++i)
      spots.push_back(MakeSpot(kDay0 + 600 * round + i, 14025.0, "K" + std::to_string(i) + "AA", "DL1XYZ"));
    testing::SpotBatch batch = MakeBatch("/spots/" + std::to_string(round) + ".dat", spots);
    Commit(store.db, import, batch);
  }
  EXPECT_EQ(import.totals.spotsAdded, 100);
  testing::ShowDayCountRows(store.db);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM day_dx_counts"), 50);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM day_dx_counts WHERE spots = 2"), 50);
  EXPECT_EQ(Count(store.db, "SELECT spots FROM day_spotter_counts WHERE spotter = 'DL1XYZ'"), 100);
  EXPECT_EQ(Count(store.db, "SELECT spots FROM hour_counts"), 100);
}

// A day's hour counts are one row, which a later commit adds to: its hours
// and classes that are there already, and those that are new.
TEST(Commit, AddsEachDaysHourCountsToTheDaysOneRow) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  testing::SpotBatch first = MakeBatch("/a", {MakeSpot(kDay0 + 5, 14025.0, "K1ABC", "DL1XYZ"),
                                              MakeSpot(kDay0 + 23 * kHour + 5, 14025.0, "K1ABC", "DL1XYZ")});
  Commit(store.db, import, first);
  testing::SpotBatch second = MakeBatch(
      "/b", {MakeSpot(kDay0 + 6, 14026.0, "K1ABC", "DL1XYZ"), MakeSpot(kDay0 + 7, 7025.0, "K1ABC", "DL1XYZ", "40m"),
             MakeSpot(kDay0 + 12 * kHour, 14025.0, "K1ABC", "DL1XYZ"),
             MakeSpot(kDay0 + 86400 + 3, 14025.0, "K1ABC", "DL1XYZ")});
  Commit(store.db, import, second);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM daily_hour_counts"), 2);
  const auto spots = [&](std::int64_t hour, const char* band) {
    return Count(store.db, "SELECT coalesce(sum(spots), 0) FROM hour_counts WHERE hour = " + std::to_string(hour) +
                               " AND band = '" + band + "'");
  };
  EXPECT_EQ(spots(kDay0, "20m"), 2);
  EXPECT_EQ(spots(kDay0, "40m"), 1);
  EXPECT_EQ(spots(kDay0 + 12 * kHour, "20m"), 1);
  EXPECT_EQ(spots(kDay0 + 23 * kHour, "20m"), 1);
  EXPECT_EQ(spots(kDay0 + 86400, "20m"), 1);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM hour_counts"), 5);
}

// The once-keys retention deleted are looked for until they are forgotten;
// then a repeat of their spot is a new spot again.
TEST(Retention, PrunedOnceKeysAreLookedForUntilForgotten) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  constexpr std::int64_t kDay = 86400;
  const std::vector<StoredSpot> spots = {MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ"),
                                         MakeSpot(kDay0 + kDay + 60, 14025.0, "K2A", "DL1XYZ"),
                                         MakeSpot(kDay0 + 4 * kDay, 14025.0, "K3A", "DL1XYZ")};
  testing::SpotBatch first = MakeBatch("/a", spots);
  Commit(store.db, import, first);
  EXPECT_EQ(ApplyRetention(store.db, 2, &import), 2);
  EXPECT_EQ(SizeOfPrunedKeys(store.db).keys, 2);
  // Forget the first day's key only: its spot counts again, the second's not.
  ForgetPrunedBefore(store.db, import, (kDay0 + kDay) / 60);
  EXPECT_EQ(SizeOfPrunedKeys(store.db).keys, 1);
  testing::SpotBatch again = MakeBatch("/b", {spots[0], spots[1]});
  Commit(store.db, import, again);
  EXPECT_EQ(import.totals.spotsAdded, 4);
  EXPECT_EQ(import.totals.duplicates, 1);
}

// Retention goes along as a source's spots reach a new day: the days before
// the window leave the transaction in hand before the new day's spots go in,
// and a repeat of one of their spots, from the same source or a later one,
// is still a duplicate.
TEST(Retention, GoesAlongAsEachNewDayBegins) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  import.keepDays = 1;
  constexpr std::int64_t kDay = 86400;
  StoredSpot old = MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ");
  old.comment = "up 5";
  Batch batch = MakeBatch("/a", {}).batch;
  AddSpot(store.db, import, batch, old);
  AddSpot(store.db, import, batch, MakeSpot(kDay0 + kDay + 60, 14025.0, "K2A", "DL1XYZ"));
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM kept_spot"), 2);  // day 0 is in day 1's window
  AddSpot(store.db, import, batch, MakeSpot(kDay0 + 2 * kDay + 60, 14025.0, "K3A", "DL1XYZ"));
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM kept_spot WHERE minute < " + std::to_string((kDay0 + kDay) / 60)), 0);
  AddSpot(store.db, import, batch, old);
  // A new spot of the day deleted gets that day's comment again.
  StoredSpot another = MakeSpot(kDay0 + 120, 14025.0, "K4A", "DL1XYZ");
  another.comment = "up 5";
  AddSpot(store.db, import, batch, another);
  Commit(store.db, import, batch);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot WHERE comment = CAST('up 5' AS BLOB)"), 1);
  EXPECT_EQ(import.totals.spotsAdded, 4);
  EXPECT_EQ(import.totals.duplicates, 1);
  EXPECT_EQ(import.totals.pruned, 1);
  testing::SpotBatch later = MakeBatch("/b", {old});
  testing::Commit(store.db, import, later);
  EXPECT_EQ(import.totals.duplicates, 2);
  EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts"), 4);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM kept_spot"), 3);
}

// A transaction abandoned after retention went along in it brings the
// deleted day back; retention goes along again with the next spot.
TEST(Retention, GoesAlongAgainAfterAnAbandonedTransaction) {
  StoreFixture store;
  Import import = BeginImport(store.db, 1, kDay0);
  import.keepDays = 1;
  constexpr std::int64_t kDay = 86400;
  testing::SpotBatch first = MakeBatch("/a", {MakeSpot(kDay0 + 60, 14025.0, "K1A", "DL1XYZ")});
  testing::Commit(store.db, import, first);
  const StoredSpot newer = MakeSpot(kDay0 + 2 * kDay + 60, 14025.0, "K2A", "DL1XYZ");
  Batch batch = MakeBatch("/b", {}).batch;
  AddSpot(store.db, import, batch, newer);
  Abandon(store.db, import);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM kept_spot"), 1);
  AddSpot(store.db, import, batch, newer);
  Commit(store.db, import, batch);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot WHERE dx = 'K1A'"), 0);
  EXPECT_EQ(Count(store.db, "SELECT count(*) FROM spot WHERE dx = 'K2A'"), 1);
  EXPECT_EQ(import.totals.pruned, 1);
  EXPECT_EQ(import.totals.spotsAdded, 2);
}

// A later source's repeat of a pruned spot is a duplicate while that spot
// is no more than three times the kept days older than the newest spot
// before it, and is counted again where it is older: the import remembers
// the keys of twice as many days before the window as the window holds.
TEST(Retention, RemembersTwiceTheKeptDaysBeforeTheWindow) {
  struct Case {
    std::int64_t keepDays;
    std::int64_t daysOlder;
    bool duplicate;
  };
  const Case cases[] = {{1, 3, true}, {1, 4, false}, {2, 6, true}, {2, 7, false}, {3, 9, true}, {3, 10, false}};
  constexpr std::int64_t kDay = 86400;
  for (const Case& c : cases) {
    SCOPED_TRACE("kept " + std::to_string(c.keepDays) + ", " + std::to_string(c.daysOlder) + " days older");
    StoreFixture store;
    Import import = BeginImport(store.db, 1, kDay0);
    import.keepDays = c.keepDays;
    const StoredSpot old = MakeSpot(kDay0 + 600, 14025.0, "K1A", "DL1XYZ");
    testing::SpotBatch first =
        MakeBatch("/a", {old, MakeSpot(kDay0 + c.daysOlder * kDay + 60, 14025.0, "K2A", "DL1XYZ")});
    testing::Commit(store.db, import, first);
    ApplyRetention(store.db, c.keepDays, &import);
    EXPECT_EQ(Count(store.db, "SELECT count(*) FROM kept_spot"), 1);
    testing::SpotBatch again = MakeBatch("/b", {old});
    testing::Commit(store.db, import, again);
    EXPECT_EQ(import.totals.duplicates, c.duplicate ? 1 : 0);
    EXPECT_EQ(Count(store.db, "SELECT sum(spots) FROM hour_counts"), c.duplicate ? 2 : 3);
  }
}

}  // namespace
}  // namespace dxtally::history::store
