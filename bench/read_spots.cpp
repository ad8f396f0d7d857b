// Reads one generated file through its reader and the 2026 plan on one core,
// counting spots by band as a report would, and says how fast and how much
// memory at most.
//
//   read_spots FORMAT FILE [bare]    FORMAT: dxspider, telnet, rbn or node
// With `bare`, the spots are only counted: the reader alone.

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "history/input/source_read.h"
#include "history/plan/classify.h"
#include "history/sources/fields.h"
#include "history/sources/reader.h"

int main(int argc, char** argv) {
  using namespace dxtally::history;
  if (argc != 3 && argc != 4) {
    std::fputs("usage: read_spots FORMAT FILE [bare]\n", stderr);
    return 2;
  }
  const std::string_view name = argv[1];
  const SourceFormat format = name == "dxspider" ? SourceFormat::kDxSpider
                              : name == "telnet" ? SourceFormat::kTelnet
                              : name == "rbn"    ? SourceFormat::kRbn
                                                 : SourceFormat::kNodeDatabase;
  const bool bare = argc == 4 && std::string_view(argv[3]) == "bare";
  const plan::Plan& plan = plan::DefaultPlan();
  std::array<std::uint64_t, 64> bands{};
  std::uint64_t skimmers = 0;
  const auto start = std::chrono::steady_clock::now();
  // The same read as `dxtally spots`: opened, decompressed and fed through
  // the host, the format given.
  input::SourceRead read;
  try {
    read = input::OpenSource({argv[2], format, 1780000000, kNoTime});
    const input::ReadHooks hooks{{[&](Spot& spot, std::uint64_t) {
                                    if (bare) return;
                                    plan::Classify(plan, spot);
                                    ++bands[static_cast<std::size_t>(spot.band + 1)];
                                    skimmers += spot.skimmer ? 1 : 0;
                                  },
                                  nullptr},
                                 nullptr};
    input::ReadSource(read, std::nullopt, hooks);
  } catch (const dxtally::base::Failure& error) {
    std::fprintf(stderr, "read_spots: %s: %s\n", error.path.c_str(), error.reason.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const sources::Reader& reader = *read.reader;
  const auto spots = reader.state.counts.spots;
  std::printf("%-9s %9llu spots %8llu rejected %6.3f s %6.2f M spots/s  peak RSS %ld KiB  (20m %llu, skimmers %llu)\n",
              argv[1], static_cast<unsigned long long>(spots),
              static_cast<unsigned long long>(reader.state.counts.rejected), seconds,
              static_cast<double>(spots) / seconds / 1e6, usage.ru_maxrss, static_cast<unsigned long long>(bands[8]),
              static_cast<unsigned long long>(skimmers));
  return 0;
}
