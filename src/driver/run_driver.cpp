#include "driver/run_driver.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "data/run_marker.h"
#include "data/spot_database.h"
#include "host/byte_file.h"
#include "base/dos_error.h"
#include "host/text_file.h"
#include "report/band_table.h"
#include "report/bar_chart.h"
#include "report/operator_log.h"
#include "report/run_summary.h"
#include "report/text_output.h"
#include "stats/classifier.h"
#include "stats/spotter_table.h"

namespace dxtally::driver {
namespace {

constexpr std::string_view kSpotDatabasePath = "\\packclus\\dx.dat";
constexpr std::string_view kBandTablePath = "\\packclus\\files\\dxtally.dx";
constexpr std::string_view kBarChartPath = "\\packclus\\files\\dxtally.bar";
constexpr std::string_view kOperatorLogPath = "\\packclus\\dxtally.ope";
constexpr std::string_view kRunMarkerPath = "\\packclus\\dxtally.ctr";

constexpr std::string_view kRefusalText = "Ha de haber un m\xA1nimo de 6 DX!";

// The run's files, in the order of opening. They live outside the steps so
// that a failed run reports first and closes them afterwards, keeping what
// was written.
struct RunFiles {
  std::optional<host::ByteFile> spotDatabase;
  std::optional<host::TextFile> bandTable;
  std::optional<host::TextFile> barChart;
  std::optional<host::TextFile> operatorLog;
  std::optional<host::ByteFile> runMarker;
};

void CloseInOrder(RunFiles& files) {
  host::Close(*files.spotDatabase);
  host::Close(*files.bandTable);
  host::Close(*files.barChart);
  host::Close(*files.operatorLog);
  host::Close(*files.runMarker);
}

// The run's steps; `step` always holds the number of the step in hand.
int Run(const RunEnvironment& env, RunFiles& files, int& step) {
  step = 1;
  env.out << "qrx.....\n" << std::flush;

  step = 2;
  {
    host::ByteFile probe = host::OpenByteFileForReading(env.drive, kSpotDatabasePath);
    host::Close(probe);
  }

  step = 3;
  // The tool never writes the cluster's live database: it is opened for reading.
  files.spotDatabase = host::OpenByteFileForReading(env.drive, kSpotDatabasePath);
  files.bandTable = host::CreateTextFile(env.drive, kBandTablePath);
  files.barChart = host::CreateTextFile(env.drive, kBarChartPath);
  files.operatorLog = host::CreateTextFile(env.drive, kOperatorLogPath);
  files.runMarker = host::OpenByteFileForUpdate(env.drive, kRunMarkerPath);
  host::ByteFile& database = *files.spotDatabase;
  host::TextFile& operatorLog = *files.operatorLog;

  step = 4;
  const float previousCount = data::ReadPreviousCount(*files.runMarker);

  step = 5;
  data::RecordWindow window = data::WindowOfSize(data::MeasureDatabase(database));
  step = 6;
  if (data::IsCapped(window)) data::CapWindow(window, data::MeasureDatabase(database));

  step = 7;
  if (data::kMinimumSpots > window.spotCount) {
    env.out << kRefusalText << '\n' << std::flush;
    report::WriteRefusal(operatorLog, kRefusalText);
    CloseInOrder(files);
    return 0;
  }

  step = 8;
  stats::SpotterTable spotters = stats::CreateSpotterTable(stats::InitialSlotCount(window.spotCount));
  stats::BandTally bands;

  step = 9;
  std::int64_t recordOffset = window.startOffset;
  for (;;) {
    step = 10;
    if (env.beforeLoopTest) env.beforeLoopTest();
    if (recordOffset >= data::MeasureDatabase(database)) break;
    step = 11;
    data::Spot spot = data::ReadSpot(database, recordOffset);
    step = 12;
    if (stats::ClassifySpot(bands, spot.frequency) == nullptr) {
      report::DumpUnprocessed(database, recordOffset, operatorLog);
    }
    step = 13;
    stats::TallySpotter(spotters, spot.call);
    step = 14;
    recordOffset += data::kRecordSize;
  }

  step = 15;
  const report::RunSummary summary = report::BuildRunSummary(
      window.spotCount, previousCount, stats::SpotterCount(spotters), bands.unprocessedCount, env.clock());
  // Each report reaches the file system whole before the next step starts,
  // so a failure leaves the earlier reports complete.
  step = 16;
  report::WriteBandTable(*files.bandTable, bands.counters, summary);
  host::Flush(*files.bandTable);
  step = 17;
  report::WriteBarChart(*files.barChart, bands.counters, summary);
  host::Flush(*files.barChart);
  step = 18;
  stats::RankSpotters(spotters);
  step = 19;
  report::WriteRanking(operatorLog, spotters, summary, window);
  host::Flush(operatorLog);
  step = 20;
  data::StoreRunMarker(*files.runMarker, database);
  step = 21;
  CloseInOrder(files);
  step = 22;
  env.out << "ok!\n" << std::flush;
  step = 23;
  return 0;
}

}  // namespace

std::string FatalErrorReport(int errorNumber, int step) {
  return "\nError " + std::to_string(errorNumber) + "  at pgm-ctr: " + std::to_string(step) + " \n";
}

int RunDriver(const RunEnvironment& env) {
  RunFiles files;
  int step = 0;
  int errorNumber;
  try {
    return Run(env, files, step);
  } catch (const base::DosError& error) {
    errorNumber = error.number;
  } catch (const std::bad_alloc&) {
    errorNumber = base::kOutOfMemory;
  }
  env.err << FatalErrorReport(errorNumber, step) << std::flush;
  return errorNumber;
}

}  // namespace dxtally::driver
