#pragma once

// A history command's run: its output, and the one place where its failure
// or wrong command line is caught and becomes its lines and exit status.

#include <functional>
#include <string>

namespace dxtally::history::commands {

// What a command gives back: its standard output, standard error and exit
// status (0 success, 1 failure, 2 wrong command line).
struct CommandResult {
  std::string out;
  std::string err;
  int status = 0;
};

// Runs `body`, which returns the standard output of a command that worked,
// and catches what it throws: base::Failure and base::CommandLineError, as
// command_error.h prints them.
CommandResult RunCaught(const std::function<std::string()>& body);

// Writes a result to standard output and error; returns its status, or 1
// where standard output cannot take it.
int WriteResult(const CommandResult& result);

}  // namespace dxtally::history::commands
