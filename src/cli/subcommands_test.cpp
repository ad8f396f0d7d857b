#include "cli/subcommands.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "cli/history_program.h"

namespace dxtally::cli {
namespace {

// dxtally hands over exactly the names that dxtally-history runs: a name on
// one list only would reach no subcommand, or never be handed over.
TEST(Subcommands, DxtallyHandsOverEveryNameTheHistoryProgramRuns) {
  std::vector<std::string_view> run;
  for (const Subcommand& subcommand : Subcommands()) run.push_back(subcommand.name);
  const std::vector<std::string_view> handed(kHistorySubcommands.begin(), kHistorySubcommands.end());
  EXPECT_EQ(run, handed);
  for (const std::string_view name : handed) EXPECT_TRUE(IsHistorySubcommand(name)) << name;
  EXPECT_FALSE(IsHistorySubcommand("-C"));
  EXPECT_FALSE(IsHistorySubcommand(""));
}

}  // namespace
}  // namespace dxtally::cli
