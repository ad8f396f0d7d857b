#include "driver/run_driver.h"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/dos_error.h"
#include "base/number_text.h"
#include "data/run_marker.h"
#include "data/spot_database.h"
#include "host/byte_file.h"
#include "host/drive_lock.h"
#include "host/text_file.h"
#include "report/band_table.h"
#include "report/bar_chart.h"
#include "report/operator_log.h"
#include "report/run_summary.h"
#include "stats/classifier.h"
#include "stats/spotter_table.h"

namespace dxtally::driver {
namespace {

constexpr std::string_view kNodeDirectory = R"(\packclus)";
constexpr std::string_view kSpotDatabasePath = R"(\packclus\dx.dat)";
constexpr std::string_view kBandTablePath = R"(\packclus\files\dxtally.dx)";
constexpr std::string_view kBarChartPath = R"(\packclus\files\dxtally.bar)";
constexpr std::string_view kOperatorLogPath = R"(\packclus\dxtally.ope)";
constexpr std::string_view kRunMarkerPath = R"(\packclus\dxtally.ctr)";

constexpr std::string_view kRefusalText = "Ha de haber un m\xA1nimo de 6 DX!";

// The steps of a run. A failure reports the step in hand as its location
// number, so these numbers are what an operator reads in "at pgm-ctr: N".
enum Step : int {
  kAnnounce = 1,
  kProbe = 2,
  kOpenFiles = 3,
  kReadPreviousCount = 4,
  kMeasureWindow = 5,
  kCapWindow = 6,
  kCheckMinimum = 7,
  kCreateTables = 8,
  kStartLoop = 9,
  kLoopTest = 10,
  kReadSpot = 11,
  kClassifySpot = 12,
  kTallySpotter = 13,
  kNextRecord = 14,
  kBuildSummary = 15,
  kWriteBandTable = 16,
  kWriteBarChart = 17,
  kRankSpotters = 18,
  kWriteRanking = 19,
  kStoreRunMarker = 20,
  kCloseFiles = 21,
  kAnnounceEnd = 22,
  kEnd = 23,
};

// What a run holds open, in the order of taking. It lives outside the steps
// so that a failed run reports first and lets go afterwards, keeping what was
// written; the lock is let go last, after every file is closed.
struct RunHoldings {
  std::optional<host::DriveLock> lock;
  std::optional<host::ByteFile> spotDatabase;
  std::optional<host::TextFile> bandTable;
  std::optional<host::TextFile> barChart;
  std::optional<host::TextFile> operatorLog;
  std::optional<host::ByteFile> runMarker;
};

void CloseInOrder(RunHoldings& held) {
  host::Close(*held.spotDatabase);
  host::Close(*held.bandTable);
  host::Close(*held.barChart);
  host::Close(*held.operatorLog);
  host::Close(*held.runMarker);
}

// The figures of a complete run in one line, for a log to keep:
// "spots: 4000, unprocessed: 41, spotters: 1035, previous: 0".
std::string SummaryLine(float spotCount, float previousCount, const stats::SpotterTable& spotters,
                        const stats::BandTally& bands) {
  return "spots:" + base::NumberText(spotCount) + ", unprocessed:" + base::NumberText(bands.unprocessedCount) +
         ", spotters:" + base::NumberText(stats::SpotterCount(spotters)) +
         ", previous:" + base::NumberText(previousCount) + "\n";
}

// The run's steps; `step` always holds the step in hand.
int Run(const RunEnvironment& env, RunHoldings& held, int& step) {
  step = kAnnounce;
  host::Write(env.out, "qrx.....\n");

  // The probe makes a missing database (53) or node directory (76) end the
  // run before the drive is locked or any file is created or cut.
  step = kProbe;
  {
    host::ByteFile probe = host::OpenByteFileForReading(env.drive, kSpotDatabasePath);
    host::Close(probe);
  }

  step = kOpenFiles;
  held.lock.emplace(host::LockDrive(env.drive, kNodeDirectory, env.lockTimeoutMilliseconds));
  // The cluster's live database is only ever read.
  held.spotDatabase.emplace(host::OpenByteFileForReading(env.drive, kSpotDatabasePath));
  held.bandTable.emplace(host::CreateTextFile(env.drive, kBandTablePath));
  held.barChart.emplace(host::CreateTextFile(env.drive, kBarChartPath));
  held.operatorLog.emplace(host::CreateTextFile(env.drive, kOperatorLogPath));
  held.runMarker.emplace(host::OpenByteFileForUpdate(env.drive, kRunMarkerPath));
  host::ByteFile& database = *held.spotDatabase;
  host::TextFile& operatorLog = *held.operatorLog;

  step = kReadPreviousCount;
  const float previousCount = data::ReadPreviousCount(*held.runMarker);

  step = kMeasureWindow;
  data::RecordWindow window = data::WindowOfSize(data::MeasureDatabase(database));
  step = kCapWindow;
  if (data::IsCapped(window)) data::CapWindow(window, data::MeasureDatabase(database));

  step = kCheckMinimum;
  if (data::kMinimumSpots > window.spotCount) {
    host::Write(env.out, std::string(kRefusalText) + "\n", host::JournalPriority::kRefusal);
    report::WriteRefusal(operatorLog, kRefusalText);
    CloseInOrder(held);
    return 0;
  }

  step = kCreateTables;
  stats::SpotterTable spotters = stats::CreateSpotterTable(stats::InitialSlotCount(window.spotCount));
  stats::BandTally bands;

  step = kStartLoop;
  std::int64_t recordOffset = window.startOffset;
  for (;;) {
    step = kLoopTest;
    if (recordOffset >= data::MeasureDatabase(database)) break;
    step = kReadSpot;
    const data::Spot spot = data::ReadSpot(database, recordOffset);
    step = kClassifySpot;
    if (stats::ClassifySpot(bands, spot.frequency) == nullptr) {
      report::DumpUnprocessed(database, recordOffset, operatorLog);
    }
    step = kTallySpotter;
    stats::TallySpotter(spotters, spot.Call());
    step = kNextRecord;
    recordOffset += data::kRecordSize;
  }

  step = kBuildSummary;
  const host::LocalTime now = env.clock ? env.clock() : env.drive.native->localTime();
  const report::RunSummary summary = report::BuildRunSummary(
      window.spotCount, previousCount, stats::SpotterCount(spotters), bands.unprocessedCount, now);

  // Each report reaches the file system whole before the next step starts,
  // so a failure leaves the earlier reports complete.
  step = kWriteBandTable;
  report::WriteBandTable(*held.bandTable, bands.counters, summary);
  host::Flush(*held.bandTable);
  step = kWriteBarChart;
  report::WriteBarChart(*held.barChart, bands.counters, summary);
  host::Flush(*held.barChart);
  step = kRankSpotters;
  stats::RankSpotters(spotters);
  step = kWriteRanking;
  report::WriteRanking(operatorLog, spotters, summary, window);
  host::Flush(operatorLog);

  step = kStoreRunMarker;
  data::StoreRunMarker(*held.runMarker, database);

  step = kCloseFiles;
  CloseInOrder(held);
  held.lock.reset();

  step = kAnnounceEnd;
  host::Write(env.out, "ok!\n");
  if (env.summary) host::Write(env.out, SummaryLine(window.spotCount, previousCount, spotters, bands));
  step = kEnd;
  return 0;
}

// The console report of a failure at a step.
std::string FatalErrorReport(int errorNumber, int step) {
  return "\nError " + std::to_string(errorNumber) + "  at pgm-ctr: " + std::to_string(step) + " \n";
}

// The line after it that says why, without a path for a failure that has no
// file.
std::string FailureExplanation(const base::DosError& error) {
  std::string line = "dxtally: ";
  if (!error.path.empty()) line += error.path + ": ";
  return line + base::ExplainError(error) + "\n";
}

}  // namespace

int RunDriver(const RunEnvironment& env) {
  RunHoldings held;
  int step = 0;
  base::DosError failure;
  try {
    return Run(env, held, step);
  } catch (const base::DosError& error) {
    failure = error;
  } catch (const std::bad_alloc&) {
    failure = base::DosError{base::kOutOfMemory, {}, {}};
  } catch (const std::exception& error) {
    failure = base::DosError{base::kOtherFailure, {}, error.what()};
  } catch (...) {
    failure = base::DosError{base::kOtherFailure, {}, "unexpected failure"};
  }
  host::Write(env.err, FatalErrorReport(failure.number, step));
  host::Write(env.err, FailureExplanation(failure));
  return failure.number;
}

}  // namespace dxtally::driver
