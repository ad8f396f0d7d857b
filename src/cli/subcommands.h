#pragma once

// The history's subcommands as dxtally-history runs them (the table is
// cli/subcommand_table.h).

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

}  // namespace dxtally::cli
