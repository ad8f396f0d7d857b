#pragma once

// The subcommands of dxtally: `dxtally NAME ARGUMENTS...`. Without one (or
// with options only) dxtally is the node run.

#include <span>
#include <string_view>

namespace dxtally::cli {

struct Subcommand {
  std::string_view name;
  // Runs the subcommand on its arguments, argv[0] being its name; returns the
  // exit status (0 success, 1 failure, 2 wrong command line).
  int (*run)(int argc, char** argv);
  // What `dxtally NAME --help` prints.
  std::string_view usage;
};

// Every subcommand this build has, in the order the usage text lists them.
std::span<const Subcommand> Subcommands();

// The subcommand called `name`, or nullptr.
const Subcommand* FindSubcommand(std::string_view name);

// Runs a subcommand: -h or --help anywhere before "--" prints its usage text
// and nothing else happens; otherwise its function runs.
int RunSubcommand(const Subcommand& subcommand, int argc, char** argv);

// The node run's command line (see doc/usage.txt), then the run.
int RunNodeCommandLine(int argc, char** argv);

}  // namespace dxtally::cli
