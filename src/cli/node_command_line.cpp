#include "cli/node_command_line.h"

#include <getopt.h>

#include <string>
#include <string_view>

#include "base/printable.h"
#include "cli/print_answer.h"
#include "driver/fatal_report.h"
#include "driver/run_driver.h"
#include "host/console.h"
#include "host/process.h"
#include "usage_text.h"
#include "version.h"

namespace dxtally::cli {
namespace {

constexpr std::string_view kUsageLine = "usage: dxtally [-C DIR | --drive DIR] | --help | --version\n";

constexpr int kUsageError = 2;
constexpr int kOutOfMemory = 7;

int UsageError() {
  host::WriteConsoleLines(2, kUsageLine, host::JournalPriority::kFailure);
  return kUsageError;
}

}  // namespace

int RunNodeCommandLine(int argc, char** argv, bool canFail) {
  enum : int { kSummary = 256 };
  static constexpr option kOptions[] = {
      {"drive", required_argument, nullptr, 'C'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"summary", no_argument, nullptr, kSummary},
      {nullptr, 0, nullptr, 0},
  };
  driver::RunEnvironment env;
  bool help = false;
  bool version = false;
  bool driveGiven = false;
  opterr = 0;
  // "+": the first word that is not an option ends them, as it does for a
  // subcommand's name.
  for (int option = 0; (option = getopt_long(argc, argv, "+C:hV", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'C':
        if (driveGiven) return UsageError();
        driveGiven = true;
        env.drive.root = optarg;
        break;
      case 'h': help = true; break;
      case 'V': version = true; break;
      case kSummary: env.summary = true; break;
      default: return UsageError();
    }
  }
  if (optind != argc) return UsageError();
  // --help and --version are answers of their own, never part of a run.
  if (help || version) {
    if (argc != 2) return UsageError();
    return help ? PrintAnswer(kUsageText) : PrintAnswer("dxtally " + std::string(kVersion) + "\n");
  }
  if (driveGiven) {
    if (const char* problem = host::DriveDirectoryProblem(env.drive.root)) {
      host::WriteConsoleLines(2, "dxtally: " + base::Printable(env.drive.root) + ": " + problem + "\n",
                              host::JournalPriority::kFailure);
      return kUsageError;
    }
  }
  if (!canFail) {
    // Without the memory to throw a failure, the run stops where it starts.
    host::WriteConsole(1, "qrx.....\n");
    host::WriteConsoleLines(2, driver::FatalErrorReport(kOutOfMemory, driver::kFirstStep).Text(),
                            host::JournalPriority::kFailure);
    host::WriteConsoleLines(2, "dxtally: out of memory\n", host::JournalPriority::kFailure);
    return kOutOfMemory;
  }
  return driver::RunDriver(env);
}

}  // namespace dxtally::cli
