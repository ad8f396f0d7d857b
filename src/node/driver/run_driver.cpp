#include "driver/run_driver.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/dos_error.h"
#include "base/number_text.h"
#include "base/printable.h"
#include "base/spot_record.h"
#include "data/run_marker.h"
#include "data/spot_database.h"
#include "driver/spot_reads.h"
#include "host/byte_file.h"
#include "host/drive_lock.h"
#include "host/owner_rights.h"
#include "host/text_file.h"
#include "report/band_table.h"
#include "report/bar_chart.h"
#include "report/operator_log.h"
#include "report/run_summary.h"
#include "stats/classifier.h"
#include "stats/spotter_table.h"

namespace dxtally::driver {
namespace {

// The files of a run, as the node directory and the names beneath it.
constexpr std::string_view kSpotDatabasePath = R"(\packclus\dx.dat)";
constexpr std::string_view kSpotDatabaseName = "dx.dat";
constexpr std::string_view kBandTablePath = R"(files\dxtally.dx)";
constexpr std::string_view kBandTableName = "dxtally.dx";
constexpr std::string_view kBarChartName = "dxtally.bar";
constexpr std::string_view kOperatorLogName = "dxtally.ope";
constexpr std::string_view kRunMarkerName = "dxtally.ctr";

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
};

// What a run holds open, in the order of taking. It lives outside the steps
// so that a failed run reports first and lets go afterwards, keeping what was
// written; the lock is let go last, after every file is closed.
struct RunHoldings {
  std::optional<host::HeldDirectory> nodeDirectory;
  std::optional<host::DriveLock> lock;
  std::optional<host::HeldDirectory> filesDirectory;
  host::OpenedFiles opened;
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
  env.console.write(1, "qrx.....\n", host::JournalPriority::kInfo);

  // The node directory is found once and held: every file of the run is
  // opened beneath it, whatever is renamed meanwhile. A run as the superuser
  // takes the rights of the directory's owner before anything is opened in
  // it. The probe makes a missing database (53) or node directory (76) end
  // the run before the drive is locked or any file is created or cut.
  step = kProbe;
  held.nodeDirectory.emplace(host::HoldDirectoriesOf(host::DriveRoot(env.drive), kSpotDatabasePath));
  const host::HeldDirectory& node = *held.nodeDirectory;
  host::TakeOwnerRights(env.drive, node);
  {
    host::OpenedFiles none;
    host::ByteFile probe = host::OpenByteFileForReading(node, kSpotDatabaseName, none);
    host::Close(probe);
  }

  step = kOpenFiles;
  held.lock.emplace(host::LockDrive(node, env.lockTimeoutMilliseconds));
  // The cluster's live database is only ever read; no file opened for
  // writing afterwards may be the same file.
  held.spotDatabase.emplace(host::OpenByteFileForReading(node, kSpotDatabaseName, held.opened));
  held.filesDirectory.emplace(host::HoldDirectoriesOf(node, kBandTablePath));
  held.bandTable.emplace(host::CreateTextFile(*held.filesDirectory, kBandTableName, held.opened));
  held.barChart.emplace(host::CreateTextFile(*held.filesDirectory, kBarChartName, held.opened));
  held.operatorLog.emplace(host::CreateTextFile(node, kOperatorLogName, held.opened));
  held.runMarker.emplace(host::OpenByteFileForUpdate(node, kRunMarkerName, held.opened));
  host::ByteFile& database = *held.spotDatabase;
  host::TextFile& operatorLog = *held.operatorLog;
  host::ByteFile& runMarker = *held.runMarker;

  step = kReadPreviousCount;
  const std::int64_t markerSize = host::FileSize(runMarker);
  const float previousCount = data::ParsePreviousCount(
      host::ReadAt(runMarker, 0, static_cast<std::size_t>(std::min<std::int64_t>(markerSize, data::kMaxMarkerRead))));

  step = kMeasureWindow;
  data::RecordWindow window = data::WindowOfSize(host::FileSize(database));
  step = kCapWindow;
  if (data::NeedsCap(window)) data::CapWindow(window, host::FileSize(database));

  step = kCheckMinimum;
  if (data::kMinimumSpots > window.spotCount) {
    env.console.write(1, std::string(kRefusalText) + "\n", host::JournalPriority::kRefusal);
    report::WriteRefusal(operatorLog.pending, kRefusalText);
    CloseInOrder(held);
    return 0;
  }

  step = kCreateTables;
  stats::SpotterTable spotters = stats::CreateSpotterTable(stats::InitialSlotCount(window.spotCount));
  stats::BandTally bands;

  step = kStartLoop;
  std::int64_t recordOffset = window.startOffset;
  std::string dumpLine;
  for (;;) {
    step = kLoopTest;
    if (recordOffset >= host::FileSize(database)) break;
    step = kReadSpot;
    const data::Spot spot = ReadSpot(database, recordOffset);
    step = kClassifySpot;
    if (stats::ClassifySpot(bands, spot.frequency) == nullptr) {
      dumpLine.clear();
      report::WriteDumpLine(dumpLine, ReadWholeRecord(database, recordOffset));
      host::Append(operatorLog, dumpLine);
    }
    step = kTallySpotter;
    stats::TallySpotter(spotters, spot.Call());
    step = kNextRecord;
    recordOffset += base::kRecordSize;
  }

  step = kBuildSummary;
  const host::LocalTime now = env.console.now();
  const report::RunSummary summary = report::BuildRunSummary(
      window.spotCount, previousCount, stats::SpotterCount(spotters), bands.unprocessedCount, now);

  // Each report is made straight into its file's pending bytes, as an
  // append would put it there without a copy on the way, and reaches the
  // file system whole before the next step starts, so a failure leaves the
  // earlier reports complete.
  step = kWriteBandTable;
  report::WriteBandTable(held.bandTable->pending, bands.counters, summary);
  host::Flush(*held.bandTable);
  step = kWriteBarChart;
  report::WriteBarChart(held.barChart->pending, bands.counters, summary);
  host::Flush(*held.barChart);
  step = kRankSpotters;
  stats::RankSpotters(spotters);
  step = kWriteRanking;
  report::WriteRanking(operatorLog.pending, spotters, summary,
                       data::ReachesCap(window) ? std::optional<float>(window.spotCap) : std::nullopt);
  host::Flush(operatorLog);

  step = kStoreRunMarker;
  // The database's size first, then the marker's own: the order the
  // measurements have always been taken in.
  const std::int64_t databaseSize = host::FileSize(database);
  const data::RunMarkerUpdate update = data::FormatRunMarker(databaseSize, host::FileSize(runMarker));
  host::WriteAt(runMarker, 0, update.bytes);
  host::Truncate(runMarker, update.length);

  step = kCloseFiles;
  CloseInOrder(held);
  held.lock.reset();

  step = kAnnounceEnd;
  env.console.write(1, "ok!\n", host::JournalPriority::kInfo);
  if (env.summary) {
    env.console.write(1, SummaryLine(window.spotCount, previousCount, spotters, bands), host::JournalPriority::kInfo);
  }
  return 0;
}

// The console report of a failure at a step.
std::string FatalErrorReport(int errorNumber, int step) {
  return "\nError " + std::to_string(errorNumber) + "  at pgm-ctr: " + std::to_string(step) + " \n";
}

// The same report, made without allocating, in `line`.
std::string_view FatalErrorReportInPlace(int errorNumber, int step, std::array<char, 64>& line) {
  std::size_t length = 0;
  auto put = [&](std::string_view text) {
    for (char c : text) line[length++] = c;
  };
  auto putNumber = [&](int value) {
    char digits[12];
    std::size_t count = 0;
    auto magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) put("-");
    while (count > 0) line[length++] = digits[--count];
  };
  put("\nError ");
  putNumber(errorNumber);
  put("  at pgm-ctr: ");
  putNumber(step);
  put(" \n");
  return {line.data(), length};
}

// The line after it that says why, without a path for a failure that has no
// file.
std::string FailureExplanation(const base::DosError& error) {
  std::string line = "dxtally: ";
  if (!error.path.empty()) line += base::Printable(error.path) + ": ";
  return line + base::Printable(base::ExplainError(error)) + "\n";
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
  // With the memory gone, the report still goes out, without its second
  // line if that is what it takes.
  try {
    env.console.write(2, FatalErrorReport(failure.number, step) + FailureExplanation(failure),
                      host::JournalPriority::kFailure);
  } catch (...) {
    std::array<char, 64> line{};
    env.console.write(2, FatalErrorReportInPlace(failure.number, step, line), host::JournalPriority::kFailure);
  }
  return failure.number;
}

}  // namespace dxtally::driver
