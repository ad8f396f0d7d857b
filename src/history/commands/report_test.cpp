/*
 * Calls RunReport directly, past the command line, to check what a finished page holds and what a
 * failure leaves behind. The cases start from the fixture's complete options and change one field,
 * so each differs from a working report in a single point.
 */
#include "history/commands/report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "history/commands/replace_file.h"
#include "history/hand_store.h"
#include "history/temp_dir.h"

namespace dxtally::history::commands {
namespace {

using testing::Utc;

struct ReportTest : ::testing::Test {
  void SetUp() override {
    testing::MakeHandStore(dir.Path("store.sqlite"), testing::SampleSpots(), "2026-12-23");
    dir.Write("cty.dat", testing::kSampleCty);
    options.store = {dir.Path("store.sqlite")};
    options.cty = dir.Path("cty.dat");
    options.output = dir.Path("www/page.html");
    // Three whole days, midnight to midnight.
    options.request.period = {Utc("2026-12-22"), Utc("2026-12-25")};
    // RunReport doesn't make the output's directory, as the "gone" case below shows, so the
    // fixture has to.
    std::filesystem::create_directory(dir.Path("www"));
  }
  testing::TempDir dir;
  ReportOptions options;
};

TEST_F(ReportTest, ThePageOfTheStoreWithItsContinentsOrWhyThereAreNone) {
  RunReport(options, Utc("2026-12-25T00:05"));
  const std::string page = dir.Read("www/page.html");
  EXPECT_NE(page.find("data-key='headline/spots' data-value='12'"), std::string::npos);
  EXPECT_NE(page.find("data-key='days/2026-12-23/20m' data-value='5'"), std::string::npos);
  EXPECT_NE(page.find("data-key='spotters/DL1AA/spots' data-value='6'"), std::string::npos);
  EXPECT_NE(page.find("data-key='continents/dx/AS/80m' data-value='1'"), std::string::npos);
  EXPECT_NE(page.find("data-key='entities/K/spots'"), std::string::npos);
  EXPECT_NE(page.find("Made <time datetime='2026-12-25T00:05:00Z'>"), std::string::npos);

  // Without the default country file the page says why; the other views
  // stand as before.
  options.cty.reset();
  // The message can only be seen where the default file is absent. The checks above have already
  // run by then; a skip leaves out just the rest of this test.
  if (std::filesystem::exists(kDefaultCtyPath)) GTEST_SKIP() << kDefaultCtyPath << " is installed";
  RunReport(options, Utc("2026-12-25T00:05"));
  const std::string without = dir.Read("www/page.html");
  EXPECT_NE(without.find(std::string("No continents: ") + kDefaultCtyPath +
                         ": No such file or directory (install hamradio-files, or give --cty FILE)"),
            std::string::npos);
  EXPECT_EQ(without.find("continents/"), std::string::npos);
  EXPECT_NE(without.find("data-key='headline/spots' data-value='12'"), std::string::npos);
}

TEST_F(ReportTest, AFailureLeavesThePageAsItWas) {
  dir.Write("www/page.html", "the old page");
  ReportOptions noStore = options;
  noStore.store = {dir.Path("missing.sqlite")};
  EXPECT_THROW(RunReport(noStore, Utc("2026-12-25")), base::Failure);
  // This store exists but holds no spots, which fails just as a missing one does.
  ReportOptions emptyStore = options;
  emptyStore.store = {dir.Path("empty.sqlite")};
  testing::MakeHandStore(emptyStore.store.path, {});
  EXPECT_THROW(RunReport(emptyStore, Utc("2026-12-25")), base::Failure);
  ReportOptions noCty = options;
  noCty.cty = dir.Path("no-cty.dat");
  // Caught by hand rather than with EXPECT_THROW, because the failure has to name the file and the
  // reason.
  try {
    RunReport(noCty, Utc("2026-12-25"));
    ADD_FAILURE() << "a page without the country file asked for was written";
  } catch (const base::Failure& error) {
    EXPECT_EQ(error.path, dir.Path("no-cty.dat"));
    EXPECT_EQ(error.reason, "No such file or directory");
  }
  // Read once after three failures: a missing store, an empty one and a missing country file.
  EXPECT_EQ(dir.Read("www/page.html"), "the old page");

  ReportOptions noDirectory = options;
  noDirectory.output = dir.Path("gone/page.html");
  try {
    RunReport(noDirectory, Utc("2026-12-25"));
    ADD_FAILURE() << "a page without its directory was written";
  } catch (const base::Failure& error) {
    // The path reported is the output as it was asked for.
    EXPECT_EQ(error.path, dir.Path("gone/page.html"));
  }
}

}  // namespace
}  // namespace dxtally::history::commands
