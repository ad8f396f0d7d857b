// dxtally: the node run, or one of the subcommands when the first argument
// names one.

#include "cli/subcommands.h"
#include "host/process.h"

int main(int argc, char** argv) {
  dxtally::host::PrepareProcess();
  if (argc >= 2) {
    if (const dxtally::cli::Subcommand* subcommand = dxtally::cli::FindSubcommand(argv[1])) {
      return dxtally::cli::RunSubcommand(*subcommand, argc - 1, argv + 1);
    }
  }
  return dxtally::cli::RunNodeCommandLine(argc, argv);
}
