#pragma once

// `dxtally show VIEW`: one view of the store, for a period, as text, JSON or
// CSV (doc/show.txt). `dxtally export --prometheus DIR`: the metrics file for
// node_exporter's textfile collector (doc/export.txt).

#include <string>

#include "history/commands/view_options.h"

namespace dxtally::history::commands {

// What a command gives back: its standard output, standard error and exit
// status (0 success, 1 failure, 2 wrong command line).
struct CommandResult {
  std::string out;
  std::string err;
  int status = 0;
};

CommandResult Show(int argc, char** argv, const CommandEnvironment& environment);
CommandResult Export(int argc, char** argv, const CommandEnvironment& environment);

// The subcommands' entry points: the process' environment and clock, and
// the result written to standard output and standard error.
int RunShowCommand(int argc, char** argv);
int RunExportCommand(int argc, char** argv);

}  // namespace dxtally::history::commands
