#include "driver/run_driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "base/dos_error.h"
#include "base/number_text.h"
#include "base/spot_record.h"
#include "data/run_marker.h"
#include "data/spot_database.h"
#include "driver/fatal_report.h"
#include "driver/spot_reads.h"
#include "host/byte_file.h"
#include "host/drive_lock.h"
#include "host/owner_rights.h"
#include "host/replacement.h"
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

// New files are made with these permission bits, less the umask, where no
// old file gives its own.
constexpr std::uint32_t kNewFileMode = 0666;

// What a run holds, in the order of taking. It lives outside the steps so
// that a failed run reports first and lets go afterwards: every replacement
// not yet committed is abandoned then, so each name keeps the last run's file
// unless this run finished its own, under the lock, which is let go after.
struct RunHoldings {
  std::optional<host::HeldDirectory> driveRoot;
  std::optional<host::HeldDirectory> nodeDirectory;
  std::optional<host::HeldDirectory> filesDirectory;
  std::optional<host::DriveLock> lock;
  host::OpenedFiles opened;
  std::optional<host::ByteFile> spotDatabase;
  std::optional<host::Replacement> bandTable;
  std::optional<host::Replacement> barChart;
  std::optional<host::Replacement> operatorLog;
  std::optional<host::Replacement> runMarker;
  // The run control file as the last run left it, while it is read.
  std::optional<host::ByteFile> lastRunMarker;
};

// The reports' directory beneath the node directory where it exists, held
// so that its owner and modes can be looked at: nothing when it is missing,
// no directory or one the run may not search (the opening of the band table
// says so at its step, as it always has), refused when it is a symbolic link.
// A superuser may search any directory, so a run that keeps root's rights
// always holds it here.
std::optional<host::HeldDirectory> HoldFilesDirectoryIfThere(const host::HeldDirectory& node) {
  try {
    return host::HoldDirectoriesOf(node, kBandTablePath);
  } catch (const base::DosError& error) {
    if (error.number == base::kPathNotFound || (error.number == base::kAccessDenied && error.reason.empty())) {
      return std::nullopt;
    }
    throw;
  }
}

// The run control file as the last run left it: its bytes, read at most up
// to the length the file can be read at; empty where there is none.
float ReadPreviousCount(RunHoldings& held) {
  if (!held.lastRunMarker) return data::ParsePreviousCount("");
  host::ByteFile& marker = *held.lastRunMarker;
  const std::int64_t markerSize = host::FileSize(marker);
  const float previousCount = data::ParsePreviousCount(
      host::ReadAt(marker, 0, static_cast<std::size_t>(std::min<std::int64_t>(markerSize, data::kMaxMarkerRead))));
  host::Close(marker);
  held.lastRunMarker.reset();
  return previousCount;
}

// The two directories' names, the renames among them, reach the storage once
// at the end.
void SyncDirectories(const RunHoldings& held) {
  host::SyncDirectory(*held.filesDirectory, held.filesDirectory->shownPath);
  host::SyncDirectory(*held.nodeDirectory, held.nodeDirectory->shownPath);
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

  // The drive's root, the node directory and the reports' directory are
  // found once and held: every file of the run is reached beneath them,
  // whatever is renamed meanwhile, and no symbolic link below the root leads
  // the run elsewhere. A run as the superuser takes the rights of their
  // owner before anything beneath them is opened. The probe makes a missing
  // database (53) or node directory (76) end the run before the drive is
  // locked or any file is created.
  step = kProbe;
  held.driveRoot.emplace(host::HoldDriveRoot(env.drive));
  held.nodeDirectory.emplace(host::HoldDirectoriesOf(*held.driveRoot, kSpotDatabasePath));
  const host::HeldDirectory& node = *held.nodeDirectory;
  held.filesDirectory = HoldFilesDirectoryIfThere(node);
  if (held.filesDirectory) {
    host::TakeOwnerRights({{&*held.driveRoot, env.drive.root},
                           {&node, node.shownPath},
                           {&*held.filesDirectory, held.filesDirectory->shownPath}});
  } else {
    host::TakeOwnerRights({{&*held.driveRoot, env.drive.root}, {&node, node.shownPath}});
  }
  {
    host::OpenedFiles none;
    host::ByteFile probe = host::OpenByteFileForReading(node, kSpotDatabaseName, none);
    host::Close(probe);
  }

  // Every new file is begun here, in the order the files have always been
  // opened in, so that a missing directory, a file the run may not write or
  // a name it refuses ends the run before any name has changed.
  step = kOpenFiles;
  held.lock.emplace(host::LockDrive(node, env.lockTimeoutMilliseconds));
  host::RemoveLeftReplacements(node, {kOperatorLogName, kRunMarkerName});
  // The cluster's live database is only ever read; no name replaced
  // afterwards may be another name of it.
  held.spotDatabase.emplace(host::OpenByteFileForReading(node, kSpotDatabaseName, held.opened));
  if (!held.filesDirectory) held.filesDirectory.emplace(host::HoldDirectoriesOf(node, kBandTablePath));
  host::RemoveLeftReplacements(*held.filesDirectory, {kBandTableName, kBarChartName});
  held.bandTable.emplace(host::BeginReplacement(*held.filesDirectory, kBandTableName, kNewFileMode, held.opened));
  held.barChart.emplace(host::BeginReplacement(*held.filesDirectory, kBarChartName, kNewFileMode, held.opened));
  held.operatorLog.emplace(host::BeginReplacement(node, kOperatorLogName, kNewFileMode, held.opened));
  held.runMarker.emplace(host::BeginReplacement(node, kRunMarkerName, kNewFileMode, held.opened));
  if (held.runMarker->replacesFile) {
    held.lastRunMarker.emplace(host::OpenByteFileForReadingOwn(node, held.runMarker->name, held.opened));
  }
  host::ByteFile& database = *held.spotDatabase;
  host::Replacement& operatorLog = *held.operatorLog;

  step = kReadPreviousCount;
  const float previousCount = ReadPreviousCount(held);

  step = kMeasureWindow;
  data::RecordWindow window = data::WindowOfSize(host::FileSize(database));
  step = kCapWindow;
  if (data::NeedsCap(window)) data::CapWindow(window, host::FileSize(database));

  step = kCheckMinimum;
  if (data::kMinimumSpots > window.spotCount) {
    env.console.write(1, std::string(kRefusalText) + "\n", host::JournalPriority::kRefusal);
    // Both reports empty, the log the refusal alone; the run control file
    // keeps its size, or is made empty where there was none.
    report::WriteRefusal(operatorLog.pending, kRefusalText);
    host::CommitReplacement(*held.bandTable);
    host::CommitReplacement(*held.barChart);
    host::CommitReplacement(operatorLog);
    if (held.runMarker->replacesFile) {
      host::AbandonReplacement(*held.runMarker);
    } else {
      host::CommitReplacement(*held.runMarker);
    }
    host::Close(database);
    SyncDirectories(held);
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
      host::Write(operatorLog, dumpLine);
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

  // Each report is made straight into its new file's pending bytes, as an
  // append would put it there without a copy on the way, and replaces the
  // last run's at the end of its step, so a failure leaves the reports
  // before it new and whole and every other name as the last run left it.
  step = kWriteBandTable;
  report::WriteBandTable(held.bandTable->pending, bands.counters, summary);
  host::CommitReplacement(*held.bandTable);
  step = kWriteBarChart;
  report::WriteBarChart(held.barChart->pending, bands.counters, summary);
  host::CommitReplacement(*held.barChart);
  step = kRankSpotters;
  stats::RankSpotters(spotters);
  step = kWriteRanking;
  report::WriteRanking(operatorLog.pending, spotters, summary,
                       data::ReachesCap(window) ? std::optional<float>(window.spotCap) : std::nullopt);
  host::CommitReplacement(operatorLog);

  step = kStoreRunMarker;
  host::Write(*held.runMarker, data::RunMarkerText(host::FileSize(database)));
  host::CommitReplacement(*held.runMarker);

  step = kCloseFiles;
  host::Close(database);
  SyncDirectories(held);
  held.lock.reset();

  step = kAnnounceEnd;
  env.console.write(1, "ok!\n", host::JournalPriority::kInfo);
  if (env.summary) {
    env.console.write(1, SummaryLine(window.spotCount, previousCount, spotters, bands), host::JournalPriority::kInfo);
  }
  return 0;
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
  const FatalReportText report = FatalErrorReport(failure.number, step);
  try {
    env.console.write(2, std::string(report.Text()) + FailureExplanation(failure), host::JournalPriority::kFailure);
  } catch (...) {
    env.console.write(2, report.Text(), host::JournalPriority::kFailure);
  }
  return failure.number;
}

}  // namespace dxtally::driver
