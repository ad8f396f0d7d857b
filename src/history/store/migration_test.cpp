#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/store/hour_counts.h"
#include "history/store/open_store.h"
#include "history/store/packed_counts.h"
#include "history/store/schema.h"
#include "history/store/writer.h"
#include "history/store_fixture.h"

namespace dxtally::history::store {
namespace {

using testing::kDay0;
using testing::MakeBatch;
using testing::MakeSpot;

// A store of the schema's steps up to `version`, and nothing in it.
Database OlderSchema(const std::string& path, std::int64_t version) {
  sqlite3* handle = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
  Database db{std::unique_ptr<sqlite3, ConnectionClose>(handle), path};
  // Later steps pack counts with the store's own functions.
  AddPackedCountFunctions(db);
  for (std::int64_t step = 0; step < version; ++step) Execute(db, Migrations()[static_cast<std::size_t>(step)]);
  Execute(db, "PRAGMA user_version = " + std::to_string(version) +
                  "; PRAGMA application_id = " + std::to_string(kApplicationId));
  return db;
}

// The schema's steps up to `version` as an older dxtally left them, with
// the calls and classes of the stores below and the day counts by call of
// the spots of MakeOlderStore, a row per day, call and class, and those of
// a day before (a call of two classes, a count of more than 7 bits).
Database MakeOlderSchema(const std::string& path, std::int64_t version) {
  Database db = OlderSchema(path, version);
  Execute(db,
          "INSERT INTO source (id, path, format, fingerprint, size, position, line, imported) VALUES "
          "(1, 'old', 0, x'', 0, 0, 0, 1), (2, 'dx.dat', 3, x'', 0, 0, 0, 1);"
          "INSERT INTO call (id, call) VALUES (1, 'W1AW'), (2, 'OK1FCJ'), (3, 'OK1FCJ-#'), (4, 'W3LPL-#'), "
          "(5, 'DL1AA'), (6, ''), (7, 'W3LPL');"
          "INSERT INTO class (id, band, mode, legacy_band, legacy_mode, skimmer, plan_version) VALUES "
          "(1, '20m', 'CW', '20m', 'CW', 1, 1), (2, '20m', 'SSB', '20m', 'SSB', 0, 1);");
  const std::string day = std::to_string(kDay0);
  const std::string before = std::to_string(kDay0 - 86400);
  Execute(db, "INSERT INTO day_spotter_class_counts VALUES (" + day + ", 2, 1, 1), (" + day + ", 3, 1, 1), (" + day +
                  ", 4, 1, 1), (" + day + ", 1, 2, 1), (" + day + ", 5, 2, 1), (" + before + ", 1, 1, 4), (" + before +
                  ", 1, 2, 9);"
                  "INSERT INTO day_dx_class_counts VALUES (" +
                  day + ", 1, 1, 3), (" + day + ", 5, 2, 1), (" + day + ", 6, 2, 1), (" + before + ", 7, 1, 300), (" +
                  before + ", 7, 2, 2)");
  return db;
}

// What MakeOlderSchema's day counts are: side, day, call, class and spots.
std::vector<std::string> OlderDayCounts() {
  const std::string day = std::to_string(kDay0);
  const std::string before = std::to_string(kDay0 - 86400);
  return {"spotter " + before + " 1 1 4", "spotter " + before + " 1 2 9", "spotter " + day + " 1 2 1",
          "spotter " + day + " 2 1 1",    "spotter " + day + " 3 1 1",    "spotter " + day + " 4 1 1",
          "spotter " + day + " 5 2 1",    "dx " + before + " 7 1 300",    "dx " + before + " 7 2 2",
          "dx " + day + " 1 1 3",         "dx " + day + " 5 2 1",         "dx " + day + " 6 2 1"};
}

// The store's day counts by call, unpacked, in key order.
std::vector<std::string> DayCounts(const Database& db) {
  std::vector<std::string> rows;
  const auto unpack = [&](const std::string& side) {
    const Statement read = Prepare(db, "SELECT day, " + side + ", counts FROM daily_" + side + "_counts ORDER BY 1, 2");
    while (Step(db, read.get())) {
      const std::string key = side + " " + ColumnText(read.get(), 0) + " " + ColumnText(read.get(), 1) + " ";
      ForEachPackedCount(ColumnBlob(read.get(), 2), [&](std::int64_t cls, std::int64_t spots) {
        rows.push_back(key + std::to_string(cls) + " " + std::to_string(spots));
      });
    }
  };
  unpack("spotter");
  unpack("dx");
  return rows;
}

// A store as an older dxtally left it: the schema's steps up to `version`,
// and its spots written as that version kept them, each counted once.
void MakeOlderStore(const std::string& path, std::int64_t version) {
  const Database db = MakeOlderSchema(path, version);
  // The archive's and the relay's forms of one skimmer spot (both counted
  // before the fourth schema), a relay's spot, a person's spot with a
  // frequency to 0.01 kHz and a dx.dat record.
  const std::string once = version >= 4 ? ", once_spotter" : "";
  const auto row = [&](std::int64_t id, std::int64_t time, const char* frequency, int dx, int spotter, int format,
                       int source, int position, int cls, const char* onceSpotter) {
    return "INSERT INTO spot_row (id, time, frequency, dx, spotter, comment, source_mode, format, source, position, "
           "class" +
           once + ") VALUES (" + std::to_string(id) + ", " + std::to_string(time) + ", " + frequency + ", " +
           std::to_string(dx) + ", " + std::to_string(spotter) + ", x'4355', '" + (format == 0 ? "" : "CW") + "', " +
           std::to_string(format) + ", " + std::to_string(source) + ", " + std::to_string(position) + ", " +
           std::to_string(cls) + (version >= 4 ? std::string(", ") + onceSpotter : "") + ");";
  };
  Execute(db, row(1, kDay0 + 61, "14025.0", 1, 2, 0, 1, 1, 1, "2") +
                  row(2, kDay0 + 62, "14025.0", 1, 3, 0, 1, 2, 1, "NULL") +
                  row(3, kDay0 + 125, "14030.0", 1, 4, 0, 1, 3, 1, "7") +
                  row(4, kDay0 + 185, "14195.25", 5, 1, 0, 1, 4, 2, "1") +
                  row(5, kDay0 + 300, "7010.0", 6, 5, 3, 2, 86, 2, "NULL"));
  Execute(db, "INSERT INTO hour_class_counts VALUES (" + std::to_string(kDay0) + ", 1, 3), (" + std::to_string(kDay0) +
                  ", 2, 2)");
}

// Every kept spot as the `spot` view gives it, in time order.
std::vector<std::string> KeptSpots(const Database& db) {
  const Statement read = Prepare(db,
                                 "SELECT time || ' ' || frequency || ' ' || dx || ' ' || spotter || ' ' || "
                                 "hex(comment) || ' ' || source_mode || ' ' || format || ' ' || source || ' ' || "
                                 "position || ' ' || band || ' ' || mode || ' ' || skimmer FROM spot ORDER BY time");
  std::vector<std::string> rows;
  while (Step(db, read.get())) rows.push_back(ColumnText(read.get(), 0));
  return rows;
}

// From the third schema (before the skimmer suffix's once-key), the fourth and the fifth
// (the one before kept_spot): every kept spot keeps its fields, the second
// form of the skimmer spot that the fourth schema found a repeat of is not
// kept (its count stays), and from then on the once-key matches as before.
TEST(Migration, AnOlderStoreComesForwardWithItsSpotsAndCounts) {
  for (const std::int64_t version : {3, 4, 5}) {
    SCOPED_TRACE(version);
    const testing::TempDir dir;
    const std::string path = dir.Path("history.sqlite");
    MakeOlderStore(path, version);
    const Database db = OpenStore(path, Access::kWrite);
    EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
    EXPECT_EQ(KeptSpots(db),
              (std::vector<std::string>{std::to_string(kDay0 + 61) + " 14025.0 W1AW OK1FCJ 4355  0 1 1 20m CW 1",
                                        std::to_string(kDay0 + 125) + " 14030.0 W1AW W3LPL-# 4355  0 1 3 20m CW 1",
                                        std::to_string(kDay0 + 185) + " 14195.3 DL1AA W1AW 4355  0 1 4 20m SSB 0",
                                        std::to_string(kDay0 + 300) + " 7010.0  DL1AA 4355  3 2 86 20m SSB 0"}));
    EXPECT_EQ(QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), 5);
    EXPECT_EQ(DayCounts(db), OlderDayCounts());
    Import import = BeginImport(db, 1, kDay0);
    testing::SpotBatch batch = MakeBatch(
        "new", {MakeSpot(kDay0 + 60, 14025.0, "W1AW", "OK1FCJ-#"), MakeSpot(kDay0 + 60, 14025.0, "W1AW", "OK1FCJ"),
                MakeSpot(kDay0 + 120, 14030.0, "W1AW", "W3LPL"), MakeSpot(kDay0 + 180, 14195.3, "DL1AA", "W1AW"),
                MakeSpot(kDay0 + 240, 14035.0, "W1AW", "DL1AA")});
    testing::Commit(db, import, batch);
    EXPECT_EQ(import.totals.duplicates, 4);
    EXPECT_EQ(QueryInteger(db, "SELECT sum(spots) FROM hour_counts"), 6);
    EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM spot"), 5);
  }
}

// The hour counts of every older schema come forward as a row a UTC day,
// each pair under its own hour and class: an hour at either end of a day, a
// class whose key takes two bytes, spots that take two, a day before 1970.
TEST(Migration, TheHourCountsOfAnOlderStoreComeForwardAsARowADay) {
  constexpr std::int64_t kHour = 3600;
  constexpr std::int64_t kDay = 86400;
  const std::vector<std::string> rows = {std::to_string(-kDay + 23 * kHour) + " 2 9",
                                         std::to_string(kDay0) + " 1 3",
                                         std::to_string(kDay0) + " 2 2",
                                         std::to_string(kDay0 + 23 * kHour) + " 1 200",
                                         std::to_string(kDay0 + kDay + 5 * kHour) + " 2 4",
                                         std::to_string(kDay0 + kDay + 5 * kHour) + " 300 1"};
  for (std::int64_t version = 3; version <= 7; ++version) {
    SCOPED_TRACE(version);
    const testing::TempDir dir;
    const std::string path = dir.Path("history.sqlite");
    {
      const Database older = OlderSchema(path, version);
      for (const std::string& row : rows) {
        std::string values = row;
        for (char& c : values)
          if (c == ' ') c = ',';
        Execute(older, "INSERT INTO hour_class_counts VALUES (" + values + ")");
      }
    }
    const Database db = OpenStore(path, Access::kWrite);
    EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM daily_hour_counts"), 3);
    // As the rows of the table the store had, through the view of its name.
    std::vector<std::string> viewed;
    const Statement view =
        Prepare(db, "SELECT hour || ' ' || class || ' ' || spots FROM hour_class_counts ORDER BY hour, class");
    while (Step(db, view.get())) viewed.push_back(ColumnText(view.get(), 0));
    EXPECT_EQ(viewed, rows);
    // As a view of the statistics reads them: each day's packed pairs.
    std::vector<std::string> unpacked;
    const Statement days = Prepare(db, "SELECT day, counts FROM daily_hour_counts ORDER BY day");
    while (Step(db, days.get())) {
      const std::int64_t day = sqlite3_column_int64(days.get(), 0);
      std::vector<std::string> ofDay;
      ForEachPackedCount(ColumnBlob(days.get(), 1), [&](std::int64_t key, std::int64_t spots) {
        ofDay.push_back(std::to_string(day + HourOfKey(key) * kHour) + " " + std::to_string(ClassOfKey(key)) + " " +
                        std::to_string(spots));
      });
      std::sort(ofDay.begin(), ofDay.end());
      unpacked.insert(unpacked.end(), ofDay.begin(), ofDay.end());
    }
    EXPECT_EQ(unpacked, rows);
    EXPECT_EQ(FindCountedHours(db)->first, -kDay + 23 * kHour);
    EXPECT_EQ(FindCountedHours(db)->last, kDay0 + kDay + 5 * kHour);
  }
}

// The path counts come forward as a row a path and UTC day, each pair under
// its own hour, path and class.
TEST(Migration, ThePathCountsComeForwardAsARowAPathAndDay) {
  constexpr std::int64_t kHour = 3600;
  constexpr std::int64_t kDay = 86400;
  const std::vector<std::string> rows = {
      std::to_string(kDay0) + " 3 2 1 3", std::to_string(kDay0) + " 3 2 2 1", std::to_string(kDay0) + " 3 4 1 130",
      std::to_string(kDay0 + 23 * kHour) + " 3 2 300 2", std::to_string(kDay0 + kDay + kHour) + " 7 7 1 1"};
  for (const std::int64_t version : {7}) {
    SCOPED_TRACE(version);
    const testing::TempDir dir;
    const std::string path = dir.Path("history.sqlite");
    {
      const Database older = OlderSchema(path, version);
      for (const std::string& row : rows) {
        std::string values = row;
        for (char& c : values)
          if (c == ' ') c = ',';
        Execute(older, "INSERT INTO path_class_counts VALUES (" + values + ")");
      }
    }
    const Database db = OpenStore(path, Access::kWrite);
    EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM daily_path_counts"), 3);
    std::vector<std::string> viewed;
    const Statement view =
        Prepare(db,
                "SELECT hour || ' ' || spotter_continent || ' ' || dx_continent || ' ' || class || "
                "' ' || spots FROM path_class_counts ORDER BY hour, spotter_continent, dx_continent, "
                "class");
    while (Step(db, view.get())) viewed.push_back(ColumnText(view.get(), 0));
    EXPECT_EQ(viewed, rows);
    std::vector<std::string> unpacked;
    const Statement days =
        Prepare(db, "SELECT spotter_continent, dx_continent, day, counts FROM daily_path_counts ORDER BY day, 1, 2");
    while (Step(db, days.get())) {
      const std::string front = " " + std::to_string(sqlite3_column_int64(days.get(), 0)) + " " +
                                std::to_string(sqlite3_column_int64(days.get(), 1)) + " ";
      const std::int64_t day = sqlite3_column_int64(days.get(), 2);
      ForEachPackedCount(ColumnBlob(days.get(), 3), [&](std::int64_t key, std::int64_t spots) {
        unpacked.push_back(std::to_string(day + HourOfKey(key) * kHour) + front + std::to_string(ClassOfKey(key)) +
                           " " + std::to_string(spots));
      });
    }
    std::sort(unpacked.begin(), unpacked.end());
    EXPECT_EQ(unpacked, rows);
  }
}

// From every schema that kept a row per day, call and class: a row per day
// and call holding the same counts, which the writer adds to and a month's
// roll-up sums.
TEST(Migration, TheDayCountsByCallComeForwardAsARowPerDayAndCall) {
  for (const std::int64_t version : {2, 3, 6, 7, 8}) {
    SCOPED_TRACE(version);
    const testing::TempDir dir;
    const std::string path = dir.Path("history.sqlite");
    { const Database older = MakeOlderSchema(path, version); }
    const Database db = OpenStore(path, Access::kWrite);
    EXPECT_EQ(QueryInteger(db, "PRAGMA user_version"), SchemaVersion());
    EXPECT_EQ(DayCounts(db), OlderDayCounts());
    EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM daily_dx_counts"), 4);
    EXPECT_EQ(QueryInteger(db, "SELECT count(*) FROM sqlite_schema WHERE name LIKE 'day\\_%' ESCAPE '\\'"), 0);
    Import import = BeginImport(db, 1, kDay0);
    testing::SpotBatch batch = MakeBatch("new", {MakeSpot(kDay0 + 600, 14025.0, "W3LPL", "W1AW")});
    testing::Commit(db, import, batch);
    std::vector<std::string> expected = OlderDayCounts();
    const std::int64_t cls = QueryInteger(db, "SELECT max(id) FROM class");
    expected.insert(expected.begin() + 3, "spotter " + std::to_string(kDay0) + " 1 " + std::to_string(cls) + " 1");
    expected.push_back("dx " + std::to_string(kDay0) + " 7 " + std::to_string(cls) + " 1");
    EXPECT_EQ(DayCounts(db), expected);
  }
}

}  // namespace
}  // namespace dxtally::history::store
