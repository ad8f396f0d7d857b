#include "history/commands/command_error.h"

#include "base/printable.h"

namespace dxtally::history::commands {

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

std::string FailureLine(const base::Failure& error) {
  return "dxtally: " + base::Printable(error.path) + ": " + base::Printable(error.reason) + "\n";
}

std::string UsageLines(const base::CommandLineError& error) {
  const std::string name = "dxtally " + error.subcommand;
  return name + ": " + base::Printable(error.problem) + "\nTry '" + name + " --help'.\n";
}

}  // namespace dxtally::history::commands
