// The hot paths of a run, each on its own over a 4000-record window: reading
// the frequency texts, the band plan lookup, the tally and the ranking of the
// spotters, and writing each report; and the record loop over a real file.
// The spotter mixes are "distinct" (every record its own spotter, the
// heaviest case) and "skewed" (a few busy spotters among 1500).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/node_band_plan.h"
#include "base/parse_number.h"
#include "base/spot_record.h"
#include "data/spot_database.h"
#include "driver/spot_reads.h"
#include "host/text_file.h"
#include "report/band_table.h"
#include "report/bar_chart.h"
#include "report/operator_log.h"
#include "report/run_summary.h"
#include "stats/classifier.h"
#include "stats/spotter_table.h"
#include "temp_drive.h"

namespace {

using namespace dxtally;

constexpr int kWindow = 4000;

// The spotter of record `i`: arg 4000 gives every record its own, arg 0 a
// skewed mix.
int SpotterOf(int i, std::int64_t distinct) {
  return distinct > 0 ? i % static_cast<int>(distinct) : (i % 3 == 0 ? i % 7 : i % 1500);
}

// A call as a record's spotter field gives it: 9 bytes, blank-filled.
std::string SpotterName(int n) {
  char call[16];
  std::snprintf(call, sizeof call, "EA%d", n);
  std::string name = call;
  name.resize(9, ' ');
  return name;
}

std::vector<std::string> SpotterCalls(std::int64_t distinct) {
  std::vector<std::string> calls;
  for (int i = 0; i < kWindow; ++i) calls.push_back(SpotterName(SpotterOf(i, distinct)));
  return calls;
}

stats::SpotterTable TalliedTable(std::int64_t distinct) {
  stats::SpotterTable table = stats::CreateSpotterTable(stats::InitialSlotCount(kWindow));
  for (const std::string& call : SpotterCalls(distinct)) stats::TallySpotter(table, call);
  return table;
}

// Frequency texts as a node writes them, in the bands and out of them.
const char* const kFrequencyTexts[] = {"14025.0 ", " 7005.5",  "21200.0 ", "99999.0 ",   "28500.0 ",
                                       " 3550.0",  "144300.0", "14079.9 ", "1839.5\0\0", "10145.0 "};

void BM_ParseNumber(benchmark::State& state) {
  const std::string texts[] = {" 14025.0", "14025.0 ", "144300.0", " 7005.5", std::string("3550.0\0\0", 8)};
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(base::ParseNumber(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(texts)));
}
BENCHMARK(BM_ParseNumber);

void BM_FindBandPlanEntry(benchmark::State& state) {
  std::vector<double> frequencies;
  for (int i = 0; i < kWindow; ++i) {
    const char* text = kFrequencyTexts[i % std::size(kFrequencyTexts)];
    frequencies.push_back(base::ParseNumber(std::string_view(text, 8)) + (i % 50) * 0.1);
  }
  for (auto _ : state) {
    for (double frequency : frequencies) benchmark::DoNotOptimize(base::FindBandPlanEntry(frequency));
  }
  state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(BM_FindBandPlanEntry)->Unit(benchmark::kMicrosecond);

void BM_TallySpotter(benchmark::State& state) {
  const std::vector<std::string> calls = SpotterCalls(state.range(0));
  for (auto _ : state) {
    stats::SpotterTable table = stats::CreateSpotterTable(stats::InitialSlotCount(kWindow));
    for (const std::string& call : calls) stats::TallySpotter(table, call);
    benchmark::DoNotOptimize(table.lastSlot);
  }
  state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(BM_TallySpotter)->Arg(kWindow)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RankSpotters(benchmark::State& state) {
  const stats::SpotterTable tallied = TalliedTable(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    stats::SpotterTable table = tallied;
    state.ResumeTiming();
    stats::RankSpotters(table);
    benchmark::DoNotOptimize(table.counts.data());
  }
}
BENCHMARK(BM_RankSpotters)->Arg(kWindow)->Arg(0)->Unit(benchmark::kMicrosecond);

// The counts of a window spread over the bands as on a busy node.
stats::BandTally SampleBands() {
  stats::BandTally bands;
  for (int i = 0; i < kWindow; ++i) {
    const char* text = kFrequencyTexts[i % std::size(kFrequencyTexts)];
    stats::ClassifySpot(bands, base::ParseNumber(std::string_view(text, 8)));
  }
  return bands;
}

report::RunSummary SampleSummary(std::int16_t spotters, std::int16_t unprocessed) {
  return report::BuildRunSummary(4000, 3912, spotters, unprocessed, host::LocalTime{1993, 12, 21, 10, 26, 5});
}

// Times `copies` makings of a report's bytes, appended to one buffer that
// keeps its capacity from one iteration to the next, as a run's reports are
// made once each into a buffer of their own.
template <typename Write>
void TimeReport(benchmark::State& state, int copies, Write write) {
  std::string bytes;
  for (auto _ : state) {
    bytes.clear();
    for (int i = 0; i < copies; ++i) write(bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * copies);
}

void BM_WriteBandTable(benchmark::State& state) {
  const stats::BandTally bands = SampleBands();
  const report::RunSummary summary = SampleSummary(1500, bands.unprocessedCount);
  TimeReport(state, 32, [&](std::string& bytes) { report::WriteBandTable(bytes, bands.counters, summary); });
}
BENCHMARK(BM_WriteBandTable)->Unit(benchmark::kMicrosecond);

void BM_WriteBarChart(benchmark::State& state) {
  const stats::BandTally bands = SampleBands();
  const report::RunSummary summary = SampleSummary(1500, bands.unprocessedCount);
  TimeReport(state, 32, [&](std::string& bytes) { report::WriteBarChart(bytes, bands.counters, summary); });
}
BENCHMARK(BM_WriteBarChart)->Unit(benchmark::kMicrosecond);

void BM_WriteRanking(benchmark::State& state) {
  stats::SpotterTable ranked = TalliedTable(state.range(0));
  stats::RankSpotters(ranked);
  const report::RunSummary summary = SampleSummary(stats::SpotterCount(ranked), 0);
  TimeReport(state, 1, [&](std::string& bytes) { report::WriteRanking(bytes, ranked, summary, data::kSpotCap); });
}
BENCHMARK(BM_WriteRanking)->Arg(kWindow)->Arg(0)->Unit(benchmark::kMicrosecond);

// A window of records with the texts above and `distinct` spotters.
std::string Window(std::int64_t distinct) {
  std::string spots;
  for (int i = 0; i < kWindow; ++i) {
    const char* text = kFrequencyTexts[i % std::size(kFrequencyTexts)];
    spots += testing::SpotRecord(std::string_view(text, 8), "EA" + std::to_string(SpotterOf(i, distinct)));
  }
  return spots;
}

void BM_RecordLoop(benchmark::State& state) {
  testing::TempDrive drive;
  drive.Write("packclus/dx.dat", Window(state.range(0)));
  host::ByteFile database = host::OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");
  for (auto _ : state) {
    host::TextFile log = host::CreateTextFile(drive.HostDrive(), "\\packclus\\dxtally.ope");
    stats::SpotterTable spotters = stats::CreateSpotterTable(stats::InitialSlotCount(kWindow));
    stats::BandTally bands;
    std::string dumpLine;
    for (std::int64_t offset = 0; offset < host::FileSize(database); offset += base::kRecordSize) {
      data::Spot spot = driver::ReadSpot(database, offset);
      if (stats::ClassifySpot(bands, spot.frequency) == nullptr) {
        dumpLine.clear();
        report::WriteDumpLine(dumpLine, driver::ReadWholeRecord(database, offset));
        host::Append(log, dumpLine);
      }
      stats::TallySpotter(spotters, spot.Call());
    }
    benchmark::DoNotOptimize(spotters.lastSlot);
  }
  state.SetItemsProcessed(state.iterations() * kWindow);
}
BENCHMARK(BM_RecordLoop)->Arg(kWindow)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
