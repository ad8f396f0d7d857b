#include <iostream>
#include <string_view>

#include "driver/run_driver.h"
#include "version.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: dxtally [--help | --version]\n"
    "\n"
    "Tallies the last 4000 DX spots of a DX cluster node by band, mode and\n"
    "spotter. The directory it is started in stands for the root of the\n"
    "node's drive. It reads packclus/dx.dat (never writing it) and writes the\n"
    "code page 437 reports packclus/files/dxtally.dx (band table),\n"
    "packclus/files/dxtally.bar (bar chart) and packclus/dxtally.ope (operator\n"
    "log), and the run control file packclus/dxtally.ctr. Names are matched\n"
    "ignoring case; no directory is created.\n"
    "\n"
    "Exit status: 0 after a run, also when fewer than 6 spots are refused;\n"
    "the error number after a failure (53 file not found, 76 path not found,\n"
    "75 access denied, 61 disk full, ...); 2 for a wrong command line.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "dxtally " << dxtally::kVersion << "\n";
    return 0;
  }
  if (argc != 1) {
    std::cerr << "usage: dxtally [--help | --version]\n";
    return 2;
  }
  dxtally::driver::RunEnvironment env{dxtally::host::Drive{"."}, std::cout, std::cerr, dxtally::host::ReadLocalClock, {}};
  return dxtally::driver::RunDriver(env);
}
