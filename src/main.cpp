// The command line: --help, --version and -C DIR; then the run on the drive.

#include <string>
#include <string_view>

#include "base/printable.h"
#include "driver/run_driver.h"
#include "host/console.h"
#include "host/failure_memory.h"
#include "host/process.h"
#include "usage_text.h"
#include "version.h"

namespace {

constexpr std::string_view kUsageLine = "usage: dxtally [-C DIR | --drive DIR] | --help | --version\n";

constexpr int kUsageError = 2;
constexpr int kCannotWrite = 1;
constexpr int kOutOfMemory = 7;

// Prints a text that is the whole answer of the command; its status says
// whether it reached standard output.
int PrintAnswer(std::string_view text) {
  if (dxtally::host::WriteConsole(1, text)) return 0;
  dxtally::host::WriteConsole(2, "dxtally: cannot write to standard output\n");
  return kCannotWrite;
}

int UsageError() {
  dxtally::host::WriteConsole(2, kUsageLine);
  return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
  const bool canFail = dxtally::host::ReserveFailureMemory();
  dxtally::host::PrepareProcess();
  dxtally::driver::RunEnvironment env;
  if (argc == 2) {
    const std::string_view argument = argv[1];
    if (argument == "--help") return PrintAnswer(dxtally::kUsageText);
    if (argument == "--version") return PrintAnswer("dxtally " + std::string(dxtally::kVersion) + "\n");
    return UsageError();
  }
  if (argc == 3) {
    const std::string_view option = argv[1];
    if (option != "-C" && option != "--drive") return UsageError();
    env.drive.root = argv[2];
    if (const char* problem = dxtally::host::DriveDirectoryProblem(env.drive.root)) {
      dxtally::host::WriteConsole(2, "dxtally: " + dxtally::base::Printable(env.drive.root) + ": " + problem + "\n");
      return kUsageError;
    }
  } else if (argc != 1) {
    return UsageError();
  }
  if (!canFail) {
    // Without the memory to throw a failure, the run stops where it starts.
    dxtally::host::WriteConsole(1, "qrx.....\n");
    dxtally::host::WriteConsole(2, "\nError 7  at pgm-ctr: 1 \ndxtally: out of memory\n");
    return kOutOfMemory;
  }
  return dxtally::driver::RunDriver(env);
}
