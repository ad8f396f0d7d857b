// The line a complete run adds after "ok!" where it is asked for: the
// figures a log keeps of each run.

#include <gtest/gtest.h>

#include <string>

#include "run_support.h"
#include "temp_drive.h"

namespace dxtally::testing {
namespace {

RunResult RunWithSummary(const TempDrive& drive, bool summary) { return RunOn(drive, {.summary = summary}); }

TEST(SummaryLine, AfterOkGivesSpotsUnprocessedSpottersAndThePreviousCount) {
  TempDrive drive;
  // 12 spots on 20 m by 12 spotters, 3 on 60 m (no band) by three of them
  // again; the previous run saw 10 records.
  drive.Write("packclus/dx.dat", NumberedSpots(12, "14025.0 ") + NumberedSpots(3, "5355.0 "));
  drive.Write("packclus/dxtally.ctr", " 860");
  RunResult run = RunWithSummary(drive, true);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "qrx.....\nok!\nspots: 15, unprocessed: 3, spotters: 12, previous: 10\n");

  // A database that is not whole records: the count is a fraction, as in
  // the footers, and the short record's empty spotter field is a spotter.
  TempDrive partial;
  partial.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 ") + "7010.0");
  run = RunWithSummary(partial, true);
  EXPECT_EQ(run.out, "qrx.....\nok!\nspots: 10.06976699829102, unprocessed: 0, spotters: 11, previous: 0\n");
}

TEST(SummaryLine, NoneUnlessAskedForNorAfterARefusalOrAFailure) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  EXPECT_EQ(RunWithSummary(drive, false).out, "qrx.....\nok!\n");

  TempDrive refused;
  refused.Write("packclus/dx.dat", NumberedSpots(5, "14025.0 "));
  EXPECT_EQ(RunWithSummary(refused, true).out, "qrx.....\nHa de haber un m\xA1nimo de 6 DX!\n");

  TempDrive missing;
  RunResult failed = RunWithSummary(missing, true);
  EXPECT_EQ(failed.status, 53);
  EXPECT_EQ(failed.out, "qrx.....\n");
}

}  // namespace
}  // namespace dxtally::testing
