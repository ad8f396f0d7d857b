// Whole runs of the tool in temporary drives: how each ending leaves the
// console, the exit status and every file.

#include <gtest/gtest.h>

#include <filesystem>

#include "fault_injector.h"
#include "run_support.h"

namespace dxtally::testing {
namespace {

// The \xA1 escape ends at the "n", which is not a hexadecimal digit, so the literal needs no split
// there.
const std::string kRefusal = "Ha de haber un m\xA1nimo de 6 DX!";

// The table's last two lines, at indexes 16 and 17 of 18: first the date with the current and
// previous spot counts, then the spotters and unprocessed spots. A table cut short yields "" and a
// failed test.
std::string Footer1Of(const TempDrive& drive) { return LineAt(LinesOf(drive.Read("packclus/files/dxtally.dx")), 16); }
std::string Footer2Of(const TempDrive& drive) { return LineAt(LinesOf(drive.Read("packclus/files/dxtally.dx")), 17); }

TEST(Run, NormalRunWritesTwoConsoleLinesAndExitsZero) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  RunResult run = RunOn(drive);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  EXPECT_EQ(run.err, "");
  ExpectRunInvariants(drive, 10);
  // The run control file holds the database's size in bytes after a blank, not a count of spots:
  // 10 records of 86 bytes are 860.
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 860");
}

TEST(Run, MissingSpotDatabaseEndsAtTheProbeTouchingNothing) {
  TempDrive drive;
  RunResult run = RunOn(drive);
  EXPECT_EQ(run.out, "qrx.....\n");
  // The exit status repeats the error number, here 53 at step 2, and the first console line is
  // already out by then.
  EXPECT_EQ(run.err, FatalReport(53, 2, "packclus/dx.dat: no such file"));
  EXPECT_EQ(run.status, 53);
  EXPECT_TRUE(std::filesystem::is_empty(drive.Path("packclus/files")));
  EXPECT_FALSE(drive.Exists("packclus/dxtally.ope"));
  EXPECT_FALSE(drive.Exists("packclus/dxtally.ctr"));
  EXPECT_FALSE(drive.Exists("packclus/dx.dat"));
}

TEST(Run, MissingNodeDirectoryIsPathNotFound) {
  TempDrive drive(TempDrive::kEmpty);
  RunResult run = RunOn(drive);
  // The missing directory gives 76 where a missing file in an existing directory gives 53; both
  // end at step 2.
  EXPECT_EQ(run.err, FatalReport(76, 2, "packclus/dx.dat: path not found"));
  EXPECT_EQ(run.status, 76);
  EXPECT_TRUE(std::filesystem::is_empty(drive.root));
}

TEST(Run, MissingFilesDirectoryEndsAtTheFirstReportLeavingTheRestUntouched) {
  TempDrive drive(TempDrive::kEmpty);
  drive.MakeDirectory("packclus");
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  drive.Write("packclus/dxtally.ope", "last run's log");
  drive.Write("packclus/dxtally.ctr", " 344000");
  RunResult run = RunOn(drive);
  // The database passes step 2, and the band table is the first output opened, so the log and the
  // control file keep their old text although their own directory exists.
  EXPECT_EQ(run.err, FatalReport(76, 3, "packclus/files/dxtally.dx: path not found"));
  EXPECT_EQ(run.status, 76);
  EXPECT_FALSE(drive.Exists("packclus/files"));
  EXPECT_EQ(drive.Read("packclus/dxtally.ope"), "last run's log");
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 344000");
}

// Existing directories and the database are matched whatever their case, while new files take the
// lower-case names the tool uses, inside the upper-case directories.
TEST(Run, NamesAreFoundIgnoringCaseAndCreatedAsWritten) {
  TempDrive drive(TempDrive::kEmpty);
  drive.MakeDirectory("PACKCLUS/FILES");
  drive.Write("PACKCLUS/DX.DAT", NumberedSpots(6, "14025.0 "));
  EXPECT_EQ(RunOn(drive).status, 0);
  EXPECT_TRUE(drive.Exists("PACKCLUS/FILES/dxtally.dx"));
  EXPECT_TRUE(drive.Exists("PACKCLUS/FILES/dxtally.bar"));
  EXPECT_TRUE(drive.Exists("PACKCLUS/dxtally.ope"));
  EXPECT_EQ(drive.Read("PACKCLUS/dxtally.ctr"), " 516");
}

TEST(Run, AReadOnlySpotDatabaseIsProcessed) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(8, "14025.0 "));
  std::filesystem::permissions(drive.Path("packclus/dx.dat"), std::filesystem::perms::owner_read |
                                                                  std::filesystem::perms::group_read |
                                                                  std::filesystem::perms::others_read);
  RunResult run = RunOn(drive);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "qrx.....\nok!\n");
  ExpectRunInvariants(drive, 8);
}

TEST(Run, FewerThanSixSpotsAreRefused) {
  // 430 bytes are five whole records and 515 is one byte short of six (516). The minimum counts
  // whole records, though a longer database has its short last record walked.
  for (int size : {0, 430, 515}) {
    TempDrive drive;
    drive.Write("packclus/dx.dat", NumberedSpots(6, "14025.0 ").substr(0, static_cast<std::size_t>(size)));
    RunResult run = RunOn(drive);
    // A refusal is not an error: status 0 and nothing on the error stream, with the message on the
    // console and in the log.
    EXPECT_EQ(run.status, 0) << size;
    EXPECT_EQ(run.out, "qrx.....\n" + kRefusal + "\n") << size;
    EXPECT_EQ(run.err, "");
    // The refusal is 30 bytes in code page 437, its "i" with an accent the
    // single byte 0xA1.
    EXPECT_EQ(drive.Read("packclus/dxtally.ope"), std::string("Ha de haber un m\xA1nimo de 6 DX!\r\n", 32)) << size;
    EXPECT_EQ(drive.Read("packclus/files/dxtally.dx"), "") << size;
    EXPECT_EQ(drive.Read("packclus/files/dxtally.bar"), "") << size;
    EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), "") << size;  // created empty
  }
  TempDrive kept;
  kept.Write("packclus/dx.dat", NumberedSpots(5, "14025.0 "));
  kept.Write("packclus/dxtally.ctr", " 344000");
  RunOn(kept);
  // A refused run creates a missing control file but does not write to one that exists, so the
  // previous count survives for the next processed run.
  EXPECT_EQ(kept.Read("packclus/dxtally.ctr"), " 344000");
}

TEST(Run, SixWholeSpotsAreProcessed) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(6, "14025.0 "));
  EXPECT_EQ(RunOn(drive).out, "qrx.....\nok!\n");
  ExpectRunInvariants(drive, 6);
  EXPECT_EQ(Footer2Of(drive), "DX Loggers: 6     DX no procesados: 0");
}

TEST(Run, AShortLastRecordIsWalkedAndTalliedUnderItsOwnCall) {
  // 1000 bytes: 12 records, the last 54 bytes long with no spotter field.
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(12, "14025.0 ").substr(0, 1000));
  RunOn(drive);
  ExpectRunInvariants(drive, 12);
  // The count is the size divided by 86, fraction included, so it differs from the 12 records
  // walked. 1000 / 86 is 11.62790697..., and the digits shown are those of the nearest
  // single-precision value.
  EXPECT_EQ(Footer1Of(drive), "Data: 21-Dic-1993 / 10:26Z     #DX: 11.62790679931641   #DX anteriores: 0 (  0.0%)");
  // Eleven numbered spotters and the empty call of the short record make 12.
  EXPECT_EQ(Footer2Of(drive), "DX Loggers: 12     DX no procesados: 0");
  std::string log = drive.Read("packclus/dxtally.ope");
  EXPECT_NE(log.find("S0011    "), std::string::npos);
  // The empty call ranks as a spotter with one spot (here last, right after
  // S0011's entry), not as the sentinel.
  EXPECT_NE(log.find("S0011      1         1       \r\n" + kRule), std::string::npos);
}

TEST(Run, ALargeDatabaseIsCappedToItsLastFourThousandRecords) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(4001, "14025.0 "));
  RunOn(drive);
  ExpectRunInvariants(drive, 4000);
  std::string log = drive.Read("packclus/dxtally.ope");
  EXPECT_EQ(log.find("S0001    "), std::string::npos);  // the first record is skipped
  EXPECT_NE(log.find("S0002    "), std::string::npos);
  EXPECT_NE(log.find("S4001    "), std::string::npos);
  EXPECT_EQ(Footer2Of(drive), "DX Loggers: 4000     DX no procesados: 0");
  EXPECT_TRUE(log.ends_with("Total #DX acotados a: 4000\r\n"));
  // The whole database's size, 4001 * 86, is stored, not the 344000 bytes of the window.
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 344086");
}

TEST(Run, ACappedWindowStartsOnARecordBoundary) {
  // 344043 bytes: the window starts at 86 and its last record is the 43 bytes
  // of the short record at the end, whose frequency still reads whole.
  TempDrive drive;
  // The window holds 343957 bytes: 3999 whole records (343914) and the last 43. Counting back
  // 344000 bytes from the end would start at 43, in the middle of the first record, so the start
  // moves up to 86.
  drive.Write("packclus/dx.dat", NumberedSpots(4001, "14025.0 ").substr(0, 344043));
  RunOn(drive);
  ExpectRunInvariants(drive, 4000);
  std::string log = drive.Read("packclus/dxtally.ope");
  EXPECT_EQ(log.find("S0001    "), std::string::npos);
  EXPECT_NE(log.find("S4000    "), std::string::npos);
  // Offset 17 is the band's total, column 18 in ExpectRunInvariants. It shows that the short
  // record was counted in its band along with the 3999 whole ones.
  EXPECT_EQ(LineAt(LinesOf(drive.Read("packclus/files/dxtally.dx")), 9).substr(17, 4), "4000");
  EXPECT_EQ(Footer2Of(drive), "DX Loggers: 4000     DX no procesados: 0");
}

TEST(Run, DumpLinesBeyondOneWriteBlockAllReachTheLogInOrder) {
  // 4000 dump lines of 88 bytes go out in several blocks during the walk.
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(4000, "99999.0 "));
  RunOn(drive);
  ExpectRunInvariants(drive, 4000);
  std::vector<std::string> log = LinesOf(drive.Read("packclus/dxtally.ope"));
  // The spotter's call stands at offset 72 of a dump line. The first and last calls show the
  // order, and ExpectRunInvariants checks that there are 4000 lines.
  EXPECT_EQ(LineAt(log, 0).substr(72, 5), "S0001");
  EXPECT_EQ(LineAt(log, 3999).substr(72, 5), "S4000");
  EXPECT_EQ(Footer2Of(drive), "DX Loggers: 4000     DX no procesados: 4000");
}

// The line depends on the window being full, not on records having been skipped: exactly 4000
// records print it although none is left out.
TEST(Run, TheCapLineNeedsAWindowOfFourThousandSpots) {
  for (int records : {3999, 4000}) {
    TempDrive drive;
    drive.Write("packclus/dx.dat", NumberedSpots(records, "14025.0 "));
    RunOn(drive);
    ExpectRunInvariants(drive, records);
    bool capLine = drive.Read("packclus/dxtally.ope").ends_with("\r\nTotal #DX acotados a: 4000\r\n");
    EXPECT_EQ(capLine, records == 4000) << records;
  }
}

TEST(Run, RunControlFileCarriesThePreviousCount) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(5000, "14025.0 "));
  // 1720000 / 86 gives 20000 previous spots, 500% of the 4000 in the window. The percentage is
  // taken against the capped count, while the file then receives the full size, 5000 * 86 =
  // 430000.
  drive.Write("packclus/dxtally.ctr", " 1720000");
  RunOn(drive);
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 430000");
  EXPECT_EQ(Footer1Of(drive), "Data: 21-Dic-1993 / 10:26Z     #DX: 4000   #DX anteriores: 20000 (500.0%)");

  // 1000 / 86 is about 11.63, which is 0.29% of 4000 and is shown as 0.3%.
  drive.Write("packclus/dxtally.ctr", " 1000");
  RunOn(drive);
  EXPECT_EQ(Footer1Of(drive), "Data: 21-Dic-1993 / 10:26Z     #DX: 4000   #DX anteriores: 11.62790679931641 (  0.3%)");

  // A number far too large prints as INF in both places and does not stop the run, which still
  // replaces it with the true size.
  drive.Write("packclus/dxtally.ctr", " 1E300");
  RunOn(drive);
  EXPECT_EQ(Footer1Of(drive), "Data: 21-Dic-1993 / 10:26Z     #DX: 4000   #DX anteriores: INF (%INF %)");
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 430000");
}

TEST(Run, RunsWithTheSameCountsAndClockWriteIdenticalFiles) {
  TempDrive drive;
  std::string spots;
  for (const char* f : {"14025.0 ", " 7005.5", "99999.0 ", "144300.0", "21200.0 ", " 3550.0", "1835.0"}) {
    spots += SpotRecord(f, "EA3XYZ");
  }
  drive.Write("packclus/dx.dat", spots);
  const char* reports[] = {"packclus/files/dxtally.dx", "packclus/files/dxtally.bar", "packclus/dxtally.ope",
                           "packclus/dxtally.ctr"};
  RunOn(drive);
  std::vector<std::string> first;
  for (const char* report : reports) first.push_back(drive.Read(report));
  // The first run left its own size here, which the second would report as previous spots in the
  // footer. An empty file reads as no previous spots, just like the missing one the first run met.
  drive.Write("packclus/dxtally.ctr", "");
  RunOn(drive);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(drive.Read(reports[i]), first[i]) << reports[i];
}

TEST(Run, RecordsAppendedDuringTheRunAreWalked) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(10, "14025.0 "));
  FaultInjector injector;
  // Size measurements of the database: 1 for the window, then one per loop
  // test. Three records arrive before the 5th loop test and three more
  // before the one that would have ended the first walk.
  injector.Before(Call::kSize, "dx.dat", [&](int n) {
    // The new records are in place before the measurement returns. At n = 6 the database grows
    // from 10 to 13 records, and at n = 12, the 11th loop test, from 13 to 16. Numbering from 106
    // and 112 keeps the new calls apart from S0001 to S0010 and from each other.
    if (n == 1 + 5 || n == 1 + 11) drive.AppendTo("packclus/dx.dat", NumberedSpots(3, " 7005.5", 100 + n));
  });
  // Without databaseMayChange, RunOn would report the appended records as damage to the database.
  RunResult run = RunOn(drive, {.native = injector.NativeCalls(), .databaseMayChange = true});
  EXPECT_EQ(run.status, 0);
  // 16 loop tests that walk a record, the one that ends the loop, and the
  // measurement that the run control file stores.
  EXPECT_EQ(injector.Count(Call::kSize, "dx.dat"), 1 + 17 + 1);
  ExpectRunInvariants(drive, 16);
  // All six appended spots are on 7005.5 and fall in this one row.
  EXPECT_EQ(LineAt(LinesOf(drive.Read("packclus/files/dxtally.dx")), 11).substr(17, 4), "   6");
  // 16 * 86 = 1376: the stored size is measured after the walk, so the next run compares against
  // the grown database.
  EXPECT_EQ(drive.Read("packclus/dxtally.ctr"), " 1376");
}

TEST(Run, NewFilesLeftByAKilledRunAreRemovedByTheNextOneAndNothingElse) {
  TempDrive drive;
  drive.Write("packclus/dx.dat", NumberedSpots(7, "14025.0 "));
  // What a run killed before its renames leaves, beside what is not its own.
  const char* const left[] = {"packclus/.dxtally.ope.Ab3dE9", "packclus/.DXTALLY.CTR.000000",
                              "packclus/files/.dxtally.dx.zzzzzz", "packclus/files/.dxtally.bar.Q1w2E3"};
  // Each misses the pattern in one way: a name that is not an output's, five characters at the
  // end, seven characters, an output's name in the wrong directory, and no leading dot.
  const char* const others[] = {"packclus/.dx.dat.Ab3dE9", "packclus/.dxtally.ope.Ab3dE",
                                "packclus/.dxtally.ope.Ab3dE9x", "packclus/files/.dxtally.ope.Ab3dE9",
                                "packclus/dxtally.ope.Ab3dE9"};
  for (const char* path : left) drive.Write(path, "left by a killed run");
  for (const char* path : others) drive.Write(path, "someone else's");
  // The name fits the pattern, with six characters at the end, but it belongs to a directory, and
  // the cleanup takes files.
  drive.MakeDirectory("packclus/.dxtally.ope.DIRECT");
  RunResult run = RunOn(drive);
  EXPECT_EQ(run.status, 0);
  for (const char* path : left) EXPECT_FALSE(drive.Exists(path)) << path;
  for (const char* path : others) EXPECT_EQ(drive.Read(path), "someone else's") << path;
  EXPECT_TRUE(drive.Exists("packclus/.dxtally.ope.DIRECT"));
  ExpectRunInvariants(drive, 7);
}

}  // namespace
}  // namespace dxtally::testing
