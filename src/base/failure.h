#pragma once

// How the history ends a command that cannot do its work: one failure type,
// thrown by its store, plan, input and commands and by the host's source
// files it reads, and the wrong command line beside it. Each is caught once
// per command and printed in one form (history/commands/command_error.h):
//   a failure, exit 1:             dxtally: PATH: reason
//   a wrong command line, exit 2:  dxtally SUB: PROBLEM
//                                  Try 'dxtally SUB --help'.
// Names inside a reason or problem are quoted '...'. The node run has its
// own, DosError.

#include <string>

namespace dxtally::base {

// A failure: what it is about (a file's path as given, a plan file's
// "PATH:LINE", or words such as "standard output" or "the store") and why.
struct Failure {
  std::string path;
  std::string reason;
};

// A wrong command line of the subcommand `subcommand` ("show").
struct CommandLineError {
  std::string subcommand;
  std::string problem;
};

}  // namespace dxtally::base
