// dxtally: the node run, or, when the first argument names one of the
// history's subcommands, the program that runs it.

#include "cli/history_program.h"
#include "cli/node_command_line.h"
#include "cli/subcommand_table.h"
#include "host/failure_memory.h"
#include "host/process.h"

int main(int argc, char** argv) {
  const bool canFail = dxtally::host::ReserveFailureMemory();
  dxtally::host::PrepareProcess();
#ifdef DXTALLY_HISTORY
  if (argc >= 2 && dxtally::cli::IsHistorySubcommand(argv[1])) return dxtally::cli::RunHistoryProgram(argv);
  // The node run takes no word: one that names no subcommand is a misspelt one.
  if (argc >= 2 && argv[1][0] != '\0' && argv[1][0] != '-') return dxtally::cli::TellUnknownSubcommand(argv[1]);
#endif
  return dxtally::cli::RunNodeCommandLine(argc, argv, canFail);
}
