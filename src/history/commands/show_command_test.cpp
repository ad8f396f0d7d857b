/*
 * Runs `dxtally show`, and in one test `dxtally export`, inside the test process and checks the
 * status, output and error text that come back. The fixture puts a store of known spots in a
 * temporary folder and answers for the environment variables and the clock, so the expected
 * periods hold on whatever day the tests run. The expected counts rest on the same few spots: 3 on
 * 2026-12-22, 8 on the 23rd and 1 on the 24th. A change to the sample spots therefore moves
 * numbers in several tests at once.
 */
#include "history/commands/show_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "history/commands/export_command.h"
#include "history/hand_store.h"
#include "history/store/open_store.h"
#include "history/temp_dir.h"
#include "host/environment.h"

namespace dxtally::history::commands {
namespace {

using testing::Utc;

// GoogleTest builds a new fixture for each test, so a test may change `variables` or add files to
// `dir` without the next one seeing it.
struct ShowTest : ::testing::Test {
  void SetUp() override {
    // The date is the day from which the store keeps single spots. The sample also has spots on
    // the 22nd, so a period that begins there reaches before the kept ones, which the call and
    // time zone tests depend on.
    testing::MakeHandStore(dir.Path("store.sqlite"), testing::SampleSpots(), "2026-12-23");
    dir.Write("cty.dat", testing::kSampleCty);
    variables["DXTALLY_STORE"] = dir.Path("store.sqlite");
  }
  CommandEnvironment Environment() {
    // The lookup reads `variables` when it is called, through `this`, so the result must not
    // outlive the fixture. An empty value counts as unset.
    return {[this](const char* name) -> std::optional<std::string> {
              auto found = variables.find(name);
              if (found == variables.end() || found->second.empty()) return std::nullopt;
              return found->second;
            },
            Utc("2026-12-24T00:20"), dir.Path("system/history.sqlite")};
  }
  CommandResult Run(std::vector<std::string> args, bool exportCommand = false) {
    // The command name goes in as argv[0], before any pointers are taken: inserting later could
    // move the strings that argv points to.
    args.insert(args.begin(), exportCommand ? "export" : "show");
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    // The closing null is what main() would get too; argc comes from `args`, so it does not count
    // it.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(args.size());
    return exportCommand ? Export(argc, argv.data(), Environment()) : Show(argc, argv.data(), Environment());
  }
  testing::TempDir dir;
  std::map<std::string, std::string> variables;
};

TEST_F(ShowTest, EachViewInEachFormat) {
  // The views that need no further words. `call` has a test of its own below, since it must be
  // given a call.
  for (const char* view : {"bands", "hours", "days", "months", "spotters", "dx", "continents"}) {
    SCOPED_TRACE(view);
    // One day back from midnight is exactly the UTC day of the 23rd, with its 8 spots, whatever
    // the clock says.
    const std::vector<std::string> period = {view, "--until", "2026-12-24",       "--days",
                                             "1",  "--cty",   dir.Path("cty.dat")};
    auto text = Run(period);
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find("2026-12-23T00:00:00Z to 2026-12-24T00:00:00Z, plan 2026"), std::string::npos);
    auto withJson = period;
    withJson.emplace_back("--json");
    auto json = Run(withJson);
    // ASSERT rather than EXPECT: after a failure there is no JSON to read, and the parse would
    // throw and hide the error text.
    ASSERT_EQ(json.status, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["view"], view);
    EXPECT_EQ(parsed["spots"], 8);
    EXPECT_EQ(parsed["period"]["since"], "2026-12-23T00:00:00Z");
    auto withCsv = period;
    withCsv.emplace_back("--csv");
    auto csv = Run(withCsv);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_TRUE(csv.out.ends_with("\r\n"));
  }
}

TEST_F(ShowTest, OptionsChooseThePeriodAndTheSpots) {
  // By default the last 24 hours up to now: 00:20 back to 00:20 of the day before.
  auto json = nlohmann::json::parse(Run({"bands", "--json"}).out);
  EXPECT_EQ(json["period"]["since"], "2026-12-23T00:20:00Z");
  EXPECT_EQ(json["period"]["until"], "2026-12-24T00:20:00Z");
  EXPECT_EQ(json["spots"], 5);  // 13:00, 13:01, 23:40, 23:55 and 00:05
  // The 3 spots of the 22nd and the 2 of the 23rd before 00:12 make 5. The end is given to the
  // minute, so the other spots of that same hour must stay out.
  json = nlohmann::json::parse(Run({"bands", "--json", "--since", "2026-12-22", "--until", "2026-12-23T00:12"}).out);
  EXPECT_EQ(json["spots"], 5);
  // A time may stop at the hour. Two hours back from 14:00 is 12:00, which takes in 13:00 and
  // 13:01.
  json = nlohmann::json::parse(Run({"bands", "--json", "--hours", "2", "--until", "2026-12-23T14"}).out);
  EXPECT_EQ(json["spots"], 2);
  // The same day as the 8 spots above, of which 3 come from skimmers.
  json =
      nlohmann::json::parse(Run({"bands", "--json", "--days", "1", "--until", "2026-12-24", "--who", "skimmers"}).out);
  EXPECT_EQ(json["spots"], 3);
  EXPECT_EQ(json["who"], "skimmers");
  // `--top 1` cuts the list to one row, so this checks the order as well as the band: the busiest
  // spotter has to come first.
  json = nlohmann::json::parse(
      Run({"spotters", "--json", "--days", "1", "--until", "2026-12-24", "--band", "40m", "--top", "1"}).out);
  EXPECT_EQ(json["band"], "40m");
  ASSERT_EQ(json["rows"].size(), 1u);
  EXPECT_EQ(json["rows"][0]["call"], "W3LPL-#");
  json = nlohmann::json::parse(Run({"hours", "--json", "--plan", "legacy", "--until", "2026-12-24"}).out);
  EXPECT_EQ(json["plan"], "legacy");
  // An empty period is no error: zeros, and said so.
  auto empty = Run({"bands", "--since", "2025-01-01", "--until", "2025-01-02"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_NE(empty.out.find("No spots in this period."), std::string::npos);
  // --store wins over the environment.
  variables["DXTALLY_STORE"] = dir.Path("elsewhere.sqlite");
  // The variable now names a file that does not exist, so status 0 is possible only if `--store`
  // was used.
  EXPECT_EQ(Run({"dx", "--store", dir.Path("store.sqlite")}).status, 0);
}

TEST_F(ShowTest, MonthsCountTheLastTwelveMonthsUnlessAskedOtherwise) {
  auto json = nlohmann::json::parse(Run({"months", "--json"}).out);
  // Twelve months include the current, unfinished one: January to December 2026, starting on the
  // first of a month rather than twelve months back from now.
  EXPECT_EQ(json["period"]["since"], "2026-01-01T00:00:00Z");
  EXPECT_EQ(json["period"]["until"], "2026-12-24T00:20:00Z");
  EXPECT_EQ(json["months"].size(), 12u);
  EXPECT_EQ(json["months"][11]["month"], "2026-12");
  // The newest month is last, at index 11. Its 12 spots are 3 + 8 + 1, so those from before the
  // kept spots are counted too.
  EXPECT_EQ(json["months"][11]["spots"], 12);
  // The counts begin in December 2026: no month is compared.
  EXPECT_TRUE(json["months"][11]["year_before"].is_null());
  EXPECT_EQ(json["counts_since"], "2026-12-22T10:00:00Z");
  // The end is not part of the period: up to 2027-01-01, the last two months are November and
  // December, and January gets no row.
  json = nlohmann::json::parse(Run({"months", "--json", "--months", "2", "--until", "2027-01-01"}).out);
  EXPECT_EQ(json["period"]["since"], "2026-11-01T00:00:00Z");
  EXPECT_EQ(json["months"].size(), 2u);
  const auto csv = Run({"months", "--csv", "--months", "1", "--until", "2026-12-24"}).out;
  // The line break before the month pins it to the start of a row, so a match inside another field
  // does not pass.
  EXPECT_NE(csv.find("\r\n2026-12,"), std::string::npos) << csv;
  const auto text = Run({"months", "--until", "2026-12-24", "--months", "1"}).out;
  EXPECT_NE(text.find("Spots by UTC month and band"), std::string::npos);
  EXPECT_NE(text.find("the counts do not reach back a year: they begin 2026-12-22T10:00:00Z"), std::string::npos)
      << text;
}

TEST_F(ShowTest, CallInEachFormat) {
  const std::vector<std::string> period = {"--until", "2026-12-25", "--days", "3", "--cty", dir.Path("cty.dat")};
  // Puts the shared period, and the format if there is one, after the words of each request; a
  // null format asks for text. The period is the three days from 2026-12-22 up to 2026-12-25.
  auto args = [&](std::vector<std::string> first, const char* format) {
    first.insert(first.end(), period.begin(), period.end());
    if (format != nullptr) first.emplace_back(format);
    return first;
  };
  auto json = nlohmann::json::parse(Run(args({"call", "K1ABC", "--last", "1"}, "--json")).out);
  EXPECT_EQ(json["view"], "call");
  // `--last 1` shortens only the list of single spots, to the newest one; the total still covers
  // all 5 in the period.
  EXPECT_EQ(json["spots"], 5);
  EXPECT_EQ(json["calls"][0]["entity"], "United States");
  EXPECT_EQ(json["last_spots"].size(), 1u);
  EXPECT_EQ(json["last_spots"][0]["time"], "2026-12-24T00:05:00Z");
  // The period begins on the 22nd, a day before the kept spots do.
  EXPECT_EQ(json["before_kept"], true);
  // The pattern is in lower case, and the star has to cover the "-#" of W3LPL-#, so this checks
  // both case and wildcard.
  json = nlohmann::json::parse(Run(args({"call", "--spotter", "w3lpl*"}, "--json")).out);
  EXPECT_EQ(json["side"], "spotter");
  EXPECT_EQ(json["spots"], 3);
  const auto text = Run(args({"call", "JA1XX"}, nullptr));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("History of DX call JA1XX"), std::string::npos);
  // The first day seen lies before the kept spots, so it has to come from what the store remembers
  // beyond them.
  EXPECT_NE(text.out.find("First seen 2026-12-22, last seen 2026-12-23"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("the period reaches before them"), std::string::npos);
  const auto csv = Run(args({"call", "JA1XX"}, "--csv")).out;
  EXPECT_NE(csv.find("\r\ncalls,JA1XX,,,3,Japan,JA,AS,"), std::string::npos) << csv;
}

TEST_F(ShowTest, HoursAndDaysInATimeZone) {
  // Zones come from the system's tzdata, which a small machine or container may lack; the test is
  // then skipped, not failed.
  if (!host::TimeZoneExists("Asia/Kolkata")) GTEST_SKIP() << "no tzdata (apt-get install tzdata)";
  // JSON's times stay UTC, with the zone and its offset stated.
  auto json = nlohmann::json::parse(
      Run({"days", "--json", "--tz", "Europe/Madrid", "--since", "2026-12-22T23:00", "--until", "2026-12-24T23:00"})
          .out);
  EXPECT_EQ(json["time_zone"], "Europe/Madrid");
  // Both days are in winter, so a single offset is listed.
  EXPECT_EQ(json["utc_offsets"], nlohmann::json::array({"+01:00"}));
  EXPECT_EQ(json["days"][0]["day"], "2026-12-23");
  // By hand: 00:10 to 13:01 UTC are the 23rd in Madrid; 23:40 and 23:55 UTC
  // and 00:05 on the 24th are 00:40, 00:55 and 01:05 on the 24th.
  EXPECT_EQ(json["days"][0]["spots"], 6);
  EXPECT_EQ(json["days"][1]["spots"], 3);
  // Midnight in Madrid is 23:00 UTC of the day before. The day has 24 hours because no clock
  // change falls in it.
  EXPECT_EQ(json["day_spans"][0]["since"], "2026-12-22T23:00:00Z");
  EXPECT_EQ(json["day_spans"][0]["hours"], 24);
  auto text = Run({"hours", "--tz", "Europe/Madrid", "--until", "2026-12-24", "--days", "1"});
  EXPECT_NE(text.out.find("Spots by Europe/Madrid hour and band"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Hours and days in Europe/Madrid (UTC+01:00); the period above in UTC"), std::string::npos);
  // Half an hour off UTC: from the kept spots (from 2026-12-23 on) only.
  EXPECT_EQ(Run({"hours", "--tz", "Asia/Kolkata", "--since", "2026-12-23", "--until", "2026-12-24"}).status, 0);
  // A day earlier the same request must fail: whole-hour counts cannot be split at the half hour,
  // and the single spots of the 22nd are no longer kept.
  const auto refused = Run({"hours", "--tz", "Asia/Kolkata", "--since", "2026-12-22", "--until", "2026-12-24"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "dxtally: " + dir.Path("store.sqlite") +
                ": --tz Asia/Kolkata is +05:30 off UTC, not a whole number of hours, so its hours come "
                "from the kept spots only, which begin 2026-12-23T00:00:00Z: give a period from then on\n");
  EXPECT_EQ(refused.out, "");
}

TEST_F(ShowTest, BadRequestsSayWhatIsWrongInOneLine) {
  // One command line with the status and the complete error text it must give, compared exactly,
  // so a changed message has to be changed here too.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Status 2 means a wrong command line and ends with the hint to --help. A failure while running,
  // such as a file that is not there, is status 1 and has no hint.
  auto usage = [](const std::string& problem) { return "dxtally show: " + problem + "\nTry 'dxtally show --help'.\n"; };
  // Limits come in pairs, the largest value taken and one beyond it. 2400000 hours are the same
  // span as 100000 days, about 273 years, so the accepted rows also check periods that start long
  // before 1970. The number of 23 digits fits no 64-bit integer and must get the limit's message,
  // not wrap round to a small value.
  const Case cases[] = {
      {{}, 2, usage("name one view: bands, hours, days, months, spotters, dx, continents, paths or call")},
      {{"bands", "hours"},
       2,
       usage("name one view: bands, hours, days, months, spotters, dx, continents, paths or call")},
      {{"bnads"},
       2,
       usage("unknown view 'bnads' (bands, hours, days, months, spotters, dx, continents, paths or call)")},
      {{"bands", "--frobnicate"}, 2, usage("unknown option '--frobnicate'")},
      {{"bands", "-x"}, 2, usage("unknown option '-x'")},
      {{"bands", "--since"}, 2, usage("option '--since' needs an argument")},
      {{"bands", "--since", "yesterday"},
       2,
       usage("--since is a UTC date or time (2026-12-23, 2026-12-23T18:30Z), not 'yesterday'")},
      {{"bands", "--until", "2026-02-31"},
       2,
       usage("--until is a UTC date or time (2026-12-23, 2026-12-23T18:30Z), not '2026-02-31'")},
      {{"bands", "--since", "2026-12-24", "--until", "2026-12-23"}, 2, usage("the period ends before it starts")},
      {{"bands", "--since", "2026-12-23", "--days", "2"},
       2,
       usage("--since with --days or --hours: give the start or the length, not both")},
      {{"bands", "--days", "0"}, 2, usage("--days is a whole number from 1 on, not '0'")},
      {{"bands", "--days", "2x"}, 2, usage("--days is a whole number from 1 on, not '2x'")},
      {{"bands", "--days", "100000"}, 0, ""},
      {{"bands", "--days", "100001"}, 2, usage("--days: at most 100000")},
      {{"bands", "--days", "99999999999999999999999"}, 2, usage("--days: at most 100000")},
      {{"bands", "--hours", "2400000"}, 0, ""},
      {{"bands", "--hours", "3000000"}, 2, usage("--hours: at most 2400000")},
      {{"spotters", "--top", "1000000"}, 0, ""},
      {{"spotters", "--top", "1000001"}, 2, usage("--top: at most 1000000")},
      {{"spotters", "--top", "-3"}, 2, usage("--top is a whole number from 1 on, not '-3'")},
      {{"bands", "--days", "1", "--hours", "3"}, 2, usage("--days and --hours: give one of them")},
      {{"bands", "--who", "robots"}, 2, usage("--who is people, skimmers or all, not 'robots'")},
      {{"bands", "--plan", "1999"}, 2, usage("unknown plan '1999' (2026 or legacy)")},
      {{"spotters", "--band", "11m"},
       2,
       usage("unknown band '11m' in plan 2026 (2200m, 630m, 160m, 80m, 60m, 40m, 30m, 20m, 17m, 15m, "
             "12m, 10m, 6m, 4m, 2m, 70cm, 23cm, QO-100, out)")},
      {{"bands", "--band", "20m"}, 2, usage("--band is for the spotters and paths views")},
      {{"hours", "--from", "EU"}, 2, usage("--from is for the paths view")},
      {{"paths", "--to", "Europe"}, 2, usage("--to is a continent (AF, AN, AS, EU, NA, OC or SA), not 'Europe'")},
      {{"bands", "--months", "2"}, 2, usage("--months is for the months view")},
      {{"months", "--months", "0"}, 2, usage("--months is a whole number from 1 on, not '0'")},
      {{"months", "--months", "3001"}, 2, usage("--months: at most 3000")},
      {{"months", "--months", "3000"}, 0, ""},
      {{"months", "--months", "2", "--days", "3"},
       2,
       usage("--months with --since, --days or --hours: give one of them")},
      {{"bands", "--refresh", "600"}, 2, usage("--refresh is for dxtally report")},
      {{"call"}, 2, usage("call: name the call (show call CALL, or show call --spotter CALL)")},
      {{"call", "K1ABC", "JA1XX"}, 2, usage("call: give one DX call, or --spotter CALL")},
      {{"call", "K1ABC", "--spotter", "DL1AA"}, 2, usage("call: give one DX call, or --spotter CALL")},
      {{"call", "K1' OR 1=1 --"},
       2,
       usage("'K1' OR 1=1 --' is not a call (letters, digits, /, - and #, with * and ? as wildcards)")},
      {{"call", "K1ABC", "--last", "0"}, 2, usage("--last is a whole number from 1 on, not '0'")},
      {{"bands", "--spotter", "DL1AA"}, 2, usage("--spotter is for the call view")},
      {{"dx", "--last", "3"}, 2, usage("--last is for the call view")},
      {{"hours", "--tz", "Mars/Base"},
       2,
       usage("unknown time zone 'Mars/Base' (a name of the system's tzdata, such as Europe/Madrid, or local)")},
      {{"hours", "--tz", "../../etc/passwd"},
       2,
       usage("unknown time zone '../../etc/passwd' (a name of the system's tzdata, such as Europe/Madrid, or local)")},
      {{"months", "--tz", "Europe/Madrid"},
       2,
       usage("--tz is for the hours and days views (months, call and paths count UTC)")},
      {{"bands", "--cty\x1b"}, 2, usage("unknown option '--cty\\x1b'")},
      {{"continents", "--cty", "/nonexistent/cty.dat"},
       1,
       "dxtally: /nonexistent/cty.dat: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    auto result = Run(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    // A refused request must leave standard output empty, so that a script reading it never takes
    // part of a view for a result.
    if (c.status != 0) {
      EXPECT_EQ(result.out, "");
    }
  }
}

TEST_F(ShowTest, AStoreThatIsMissingOrEmptyIsAFailure) {
  variables["DXTALLY_STORE"] = dir.Path("none.sqlite");
  auto missing = Run({"bands"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.err.starts_with("dxtally: " + dir.Path("none.sqlite") + ": ")) << missing.err;
  // The first line break is also the last byte, so the message is exactly one line. An empty text
  // would pass here too, as both sides become npos, but the check above rules that out.
  EXPECT_EQ(missing.err.find('\n'), missing.err.size() - 1);
  // SQLite creates a missing file when opened in its default mode; a view must only read, and
  // leave nothing behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path("none.sqlite")));

  (void)store::OpenStore(dir.Path("empty.sqlite"), store::Access::kWrite);
  // Opening for writing was enough to make this store, so it exists but has no spots, which gets a
  // message of its own.
  variables["DXTALLY_STORE"] = dir.Path("empty.sqlite");
  auto empty = Run({"bands"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.err,
            "dxtally: " + dir.Path("empty.sqlite") + ": the store holds no spots yet (dxtally import adds them)\n");
}

// An operator who never imported reads the packaged service's store; once
// the operator has a store of their own, that one.
TEST_F(ShowTest, WithoutAStoreOfItsOwnAViewReadsTheSystemStore) {
  // Replaces the whole map, so DXTALLY_STORE is gone. The relative XDG_STATE_HOME has to be
  // ignored: the operator's own store is found further down under HOME/.local/state.
  variables = {{"HOME", dir.Path("home")}, {"XDG_STATE_HOME", "relative"}};
  const std::string system = dir.Path("system/history.sqlite");
  auto none = Run({"bands"});
  EXPECT_EQ(none.status, 1);
  // With neither store present, the message names the system's path.
  EXPECT_EQ(none.err, "dxtally: " + system + ": no store here yet (dxtally import makes one)\n");
  std::filesystem::create_directories(dir.Path("system"));
  std::filesystem::copy_file(dir.Path("store.sqlite"), system);
  auto shown = Run({"bands", "--json", "--days", "1", "--until", "2026-12-24"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(nlohmann::json::parse(shown.out)["spots"], 8);
  const std::string own = dir.Path("home/.local/state/dxtally/history.sqlite");
  std::filesystem::create_directories(dir.Path("home/.local/state/dxtally"));
  (void)store::OpenStore(own, store::Access::kWrite);
  auto empty = Run({"bands"});
  EXPECT_EQ(empty.status, 1);
  // The system store still holds its spots, yet the operator's own empty one is reported: the
  // choice depends on the file being there, not on what is in it.
  EXPECT_EQ(empty.err, "dxtally: " + own + ": the store holds no spots yet (dxtally import adds them)\n");
}

TEST_F(ShowTest, ContinentsWithoutCtyDatSayItInOneLine) {
  // The default file of hamradio-files, where it is not installed.
  if (std::filesystem::exists("/usr/share/hamradio-files/cty.dat"))
    GTEST_SKIP() << "/usr/share/hamradio-files/cty.dat is installed here";
  // Without `--cty` a missing default file is only a note in the output, with status 0. A file
  // named with `--cty` that cannot be read is a failure, as the table of bad requests has it.
  auto result = Run({"continents", "--until", "2026-12-24"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("\nNo continents: /usr/share/hamradio-files/cty.dat: No such file or directory "
                            "(install hamradio-files, or give --cty FILE)\n"),
            std::string::npos)
      << result.out;
}

TEST_F(ShowTest, ExportWritesTheMetricsFileInPlace) {
  // A file that was there before, to show that the export leaves its neighbours alone.
  dir.Write("textfile/old.prom", "");
  auto result = Run({"--prometheus", dir.Path("textfile")}, true);
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string text = dir.Read("textfile/dxtally.prom");
  // The last hour runs from 23:20 to 00:20. The line break before the name makes sure a whole
  // sample line is matched.
  EXPECT_NE(text.find("\ndxtally_spots_last_hour{band=\"20m\",mode=\"CW\",kind=\"person\"} 1\n"), std::string::npos);
  // Unix seconds: 20810 days and 60 seconds, which is 2026-12-23T00:01:00Z.
  EXPECT_NE(text.find("\ndxtally_last_import_success_timestamp_seconds 1797984060\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n"));
  // Nothing left beside it but what was there.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path("textfile")))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dxtally.prom", "old.prom"}));
  // Others than the owner must be able to read it, as the metrics may be collected under another
  // account.
  EXPECT_EQ(std::filesystem::status(dir.Path("textfile/dxtally.prom")).permissions(), std::filesystem::perms(0644));

  auto noDir = Run({"--prometheus", dir.Path("missing")}, true);
  EXPECT_EQ(noDir.status, 1);
  // The error names the file the user expects to find, not just the folder that is missing.
  EXPECT_EQ(noDir.err, "dxtally: " + dir.Path("missing/dxtally.prom") + ": No such file or directory\n");
  auto noOption = Run({}, true);
  EXPECT_EQ(noOption.status, 2);
  EXPECT_EQ(noOption.err, "dxtally export: say where: --prometheus DIR\nTry 'dxtally export --help'.\n");
}

}  // namespace
}  // namespace dxtally::history::commands
