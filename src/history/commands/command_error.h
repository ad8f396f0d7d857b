#pragma once

// How a history command ends when it cannot do its work. Two kinds, each
// with one form on standard error (see command_run.h, which prints them):
//   a failure, exit 1:             dxtally: PATH: reason
//   a wrong command line, exit 2:  dxtally SUB: PROBLEM
//                                  Try 'dxtally SUB --help'.
// Names inside a reason or problem are quoted '...'.

#include <string>

namespace dxtally::history::commands {

inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// A failure: what it is about (a file, "standard output") and why.
struct CommandError {
  std::string path;
  std::string reason;
};

// A wrong command line of the subcommand `subcommand` ("show").
struct CommandLineError {
  std::string subcommand;
  std::string problem;
};

// The lines each kind prints, control bytes escaped so that a name given on
// the command line or read from a file stays on its line.
std::string FailureLine(const CommandError& error);
std::string UsageLines(const CommandLineError& error);

// `name` quoted as messages quote names: 'name'.
std::string Quoted(const std::string& name);

}  // namespace dxtally::history::commands
