#pragma once

// `dxtally export --prometheus DIR`: the metrics file for node_exporter's
// textfile collector (doc/export.txt).

#include "history/commands/command_run.h"
#include "history/commands/view_options.h"

namespace dxtally::history::commands {

CommandResult Export(int argc, char** argv, const CommandEnvironment& environment);

// The subcommand's entry point: the process' environment and clock, and the
// result written to standard output and standard error.
int RunExportCommand(int argc, char** argv);

}  // namespace dxtally::history::commands
