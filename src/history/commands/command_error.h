#pragma once

// How a history command ends when it cannot do its work: the lines that a
// failure and a wrong command line (base/failure.h) print on standard error,
// and their exit statuses:
//   a failure, exit 1:             dxtally: PATH: reason
//   a wrong command line, exit 2:  dxtally SUB: PROBLEM
//                                  Try 'dxtally SUB --help'.
// Names inside a reason or problem are quoted '...'.

#include <string>

#include "base/failure.h"

namespace dxtally::history::commands {

inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// The lines each kind prints, control bytes escaped so that a name given on
// the command line or read from a file stays on its line.
std::string FailureLine(const base::Failure& error);
std::string UsageLines(const base::CommandLineError& error);

// `name` quoted as messages quote names: 'name'.
std::string Quoted(const std::string& name);

}  // namespace dxtally::history::commands
