#pragma once

// `dxtally backup FILE`: a copy of the store, taken while imports go on, in
// FILE (doc/backup.txt).

#include "history/commands/command_run.h"
#include "history/commands/view_options.h"

namespace dxtally::history::commands {

CommandResult Backup(int argc, char** argv, const CommandEnvironment& environment);

// The subcommand's entry point: the process' environment, and the result
// written to standard error.
int RunBackupCommand(int argc, char** argv);

}  // namespace dxtally::history::commands
