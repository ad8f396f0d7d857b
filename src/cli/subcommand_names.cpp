#include "base/printable.h"
#include "cli/subcommand_table.h"
#include "host/console.h"

namespace dxtally::cli {

std::string UnknownSubcommandLines(std::string_view word) {
  std::string list;
  for (const std::string_view name : kHistorySubcommands) (list += list.empty() ? "" : ", ") += name;
  const std::string problem = word.empty() ? "name a subcommand" : "unknown subcommand '" + base::Printable(word) + "'";
  return "dxtally: " + problem + " (" + list + ")\nTry 'dxtally --help'.\n";
}

int TellUnknownSubcommand(std::string_view word) {
  constexpr int kUsageError = 2;
  host::WriteConsoleLines(2, UnknownSubcommandLines(word), host::JournalPriority::kFailure);
  return kUsageError;
}

}  // namespace dxtally::cli
