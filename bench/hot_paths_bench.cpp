// The hot paths of a run: reading the frequency texts, the record loop with
// classification and tally over a 4000-record window, and the ranking.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/parse_number.h"
#include "data/spot_database.h"
#include "host/text_file.h"
#include "stats/classifier.h"
#include "report/operator_log.h"
#include "stats/spotter_table.h"
#include "temp_drive.h"

namespace {

using namespace dxtally;

void BM_ParseNumber(benchmark::State& state) {
  const std::string texts[] = {"14025.0 ", " 7005.5", "144300.0", std::string("3550.0\0\0", 8), "&H36B0", "abc"};
  for (auto _ : state) {
    for (const std::string& text : texts) benchmark::DoNotOptimize(data::ParseNumber(text));
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_ParseNumber);

std::string SpotterName(int n) {
  char call[16];
  std::snprintf(call, sizeof call, "K%d", n);
  return call;
}

// `distinct` spotters over 4000 records; 0 for a skewed mix.
std::string Window(int distinct) {
  std::string spots;
  const char* const frequencies[] = {"14025.0 ", " 7005.5", "21200.0 ", "99999.0 ", "28500.0 ", " 3550.0"};
  for (int i = 0; i < 4000; ++i) {
    int spotter = distinct > 0 ? i % distinct : (i % 3 == 0 ? i % 7 : i % 1500);
    spots += testing::SpotRecord(frequencies[i % 6], SpotterName(spotter));
  }
  return spots;
}

void BM_RecordLoop(benchmark::State& state) {
  testing::TempDrive drive;
  drive.Write("packclus/dx.dat", Window(static_cast<int>(state.range(0))));
  host::ByteFile database = host::OpenByteFileForReading(drive.HostDrive(), "\\packclus\\dx.dat");
  for (auto _ : state) {
    host::TextFile log = host::CreateTextFile(drive.HostDrive(), "\\packclus\\dxtally.ope");
    stats::SpotterTable spotters = stats::CreateSpotterTable(stats::InitialSlotCount(4000));
    stats::BandTally bands;
    for (std::int64_t offset = 0; offset < data::MeasureDatabase(database); offset += data::kRecordSize) {
      const data::Spot spot = data::ReadSpot(database, offset);
      if (stats::ClassifySpot(bands, spot.frequency) == nullptr) report::DumpUnprocessed(database, offset, log);
      stats::TallySpotter(spotters, spot.Call());
    }
    benchmark::DoNotOptimize(spotters.lastSlot);
  }
  state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_RecordLoop)->Arg(4000)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RankSpotters(benchmark::State& state) {
  stats::SpotterTable tallied = stats::CreateSpotterTable(4002);
  for (int i = 0; i < 4000; ++i) {
    int spotter = state.range(0) > 0 ? i : (i % 3 == 0 ? i % 7 : i % 1500);
    stats::TallySpotter(tallied, SpotterName(spotter));
  }
  for (auto _ : state) {
    state.PauseTiming();
    stats::SpotterTable table = tallied;
    state.ResumeTiming();
    stats::RankSpotters(table);
    benchmark::DoNotOptimize(table.counts.data());
  }
}
BENCHMARK(BM_RankSpotters)->Arg(4000)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
