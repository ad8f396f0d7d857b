#pragma once

// `dxtally show VIEW`: one view of the store, for a period, as text, JSON or
// CSV (doc/show.txt).

#include "history/commands/command_run.h"
#include "history/commands/view_options.h"

namespace dxtally::history::commands {

CommandResult Show(int argc, char** argv, const CommandEnvironment& environment);

// The subcommand's entry point: the process' environment and clock, and the
// result written to standard output and standard error.
int RunShowCommand(int argc, char** argv);

}  // namespace dxtally::history::commands
