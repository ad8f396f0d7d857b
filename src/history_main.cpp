// dxtally-history: the history's subcommands, which dxtally hands over as
// `dxtally NAME ARGUMENTS...`; argv[1] names the subcommand.

#include "cli/subcommands.h"
#include "host/console.h"
#include "host/process.h"

int main(int argc, char** argv) {
  dxtally::host::PrepareProcess();
  if (argc >= 2) {
    if (const dxtally::cli::Subcommand* subcommand = dxtally::cli::FindSubcommand(argv[1])) {
      return dxtally::cli::RunSubcommand(*subcommand, argc - 1, argv + 1);
    }
  }
  constexpr int kUsageError = 2;
  dxtally::host::WriteConsoleLines(2, "usage: dxtally SUBCOMMAND [OPTION...] [ARGUMENT...] (see dxtally --help)\n",
                                   dxtally::host::JournalPriority::kFailure);
  return kUsageError;
}
