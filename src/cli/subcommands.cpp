#include "cli/subcommands.h"

#include <array>
#include <string>

#include "backup_usage_text.h"
#include "cli/print_answer.h"
#include "cli/subcommand_table.h"
#include "export_usage_text.h"
#include "history/commands/backup_command.h"
#include "history/commands/export_command.h"
#include "history/commands/import_command.h"
#include "history/commands/report_command.h"
#include "history/commands/show_command.h"
#include "history/commands/spots_command.h"
#include "import_usage_text.h"
#include "report_usage_text.h"
#include "show_usage_text.h"
#include "spots_usage_text.h"

namespace dxtally::cli {
namespace {

#define DXTALLY_SUBCOMMAND_ROW(name, run, usage) {name, history::commands::run, usage},
constexpr auto kSubcommands = std::to_array<Subcommand>({DXTALLY_HISTORY_SUBCOMMANDS(DXTALLY_SUBCOMMAND_ROW)});
#undef DXTALLY_SUBCOMMAND_ROW

}  // namespace

std::span<const Subcommand> Subcommands() { return kSubcommands; }

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& subcommand : Subcommands()) {
    if (subcommand.name == name) return &subcommand;
  }
  return nullptr;
}

int RunSubcommand(const Subcommand& subcommand, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "-h" || argument == "--help") return PrintAnswer(subcommand.usage);
  }
  return subcommand.run(argc, argv);
}

}  // namespace dxtally::cli
