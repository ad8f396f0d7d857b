#include "history/commands/plan_option.h"

#include "history/commands/command_error.h"
#include "host/environment.h"

namespace dxtally::history::commands {

std::optional<std::string> PlanOptionProblem(const std::string& value, PlanFiles files) {
  if (value == "2026" || value == "legacy") return std::nullopt;
  if (files == PlanFiles::kRefused) return "unknown plan " + Quoted(value) + " (2026 or legacy)";
  // A file that is there but cannot be read fails as a file does, later.
  if (host::KindOfPath(value) != host::PathKind::kMissing) return std::nullopt;
  return "unknown plan " + Quoted(value) + " (2026, legacy or a plan FILE)";
}

}  // namespace dxtally::history::commands
