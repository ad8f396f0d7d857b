#pragma once

// The history's subcommands, `dxtally NAME ARGUMENTS...`, one row each: the
// name, the function in dxtally::history::commands that runs it, and the
// symbol of its --help text (doc/NAME.txt). Both programs read this one
// table: dxtally takes only the names, to hand a subcommand over to
// dxtally-history and to list them for a word it does not know, so that it
// links none of the history's libraries; dxtally-history runs them.
#define DXTALLY_HISTORY_SUBCOMMANDS(ROW)            \
  ROW("spots", RunSpotsCommand, kSpotsUsageText)    \
  ROW("import", RunImportCommand, kImportUsageText) \
  ROW("show", RunShowCommand, kShowUsageText)       \
  ROW("export", RunExportCommand, kExportUsageText) \
  ROW("report", RunReportCommand, kReportUsageText) \
  ROW("backup", RunBackupCommand, kBackupUsageText)

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace dxtally::cli {

#define DXTALLY_SUBCOMMAND_NAME(name, run, usage) name,
inline constexpr auto kHistorySubcommands =
    std::to_array<std::string_view>({DXTALLY_HISTORY_SUBCOMMANDS(DXTALLY_SUBCOMMAND_NAME)});
#undef DXTALLY_SUBCOMMAND_NAME

// Whether `name` is one of them.
constexpr bool IsHistorySubcommand(std::string_view name) {
  return std::ranges::any_of(kHistorySubcommands, [name](std::string_view subcommand) { return subcommand == name; });
}

// What dxtally says of a first argument that is a word (not an option) but
// no subcommand: "dxtally: unknown subcommand 'shwo' (spots, ...)" and where
// to read more ("name a subcommand" for none). Writes it to standard error
// and returns 2.
std::string UnknownSubcommandLines(std::string_view word);
int TellUnknownSubcommand(std::string_view word);

}  // namespace dxtally::cli
