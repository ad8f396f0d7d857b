// dxtally-history: the history's subcommands, which dxtally hands over as
// `dxtally NAME ARGUMENTS...`; argv[1] names the subcommand.

#include "cli/subcommand_table.h"
#include "cli/subcommands.h"
#include "host/process.h"

int main(int argc, char** argv) {
  dxtally::host::PrepareProcess();
  if (argc >= 2) {
    if (const dxtally::cli::Subcommand* subcommand = dxtally::cli::FindSubcommand(argv[1])) {
      return dxtally::cli::RunSubcommand(*subcommand, argc - 1, argv + 1);
    }
  }
  return dxtally::cli::TellUnknownSubcommand(argc >= 2 ? argv[1] : "");
}
