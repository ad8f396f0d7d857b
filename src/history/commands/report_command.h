#pragma once

// `dxtally report -o FILE.html`: the history's page for a period, with the
// options of `dxtally show` (doc/report.txt).

#include "history/commands/command_run.h"
#include "history/commands/view_options.h"

namespace dxtally::history::commands {

CommandResult Report(int argc, char** argv, const CommandEnvironment& environment);

// The subcommand's entry point: the process' environment and clock, and the
// result written to standard output and standard error.
int RunReportCommand(int argc, char** argv);

}  // namespace dxtally::history::commands
