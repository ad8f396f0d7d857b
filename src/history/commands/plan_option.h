#pragma once

// What `--plan` may name: a built-in plan ("2026", "legacy") and, where a
// command classifies spots itself (`spots`), a plan FILE.

#include <optional>
#include <string>

namespace dxtally::history::commands {

enum class PlanFiles : unsigned char { kRefused, kTaken };

// What is wrong with `--plan value`, or nothing: a name that is no built-in
// plan, nor (where files are taken) a file, is an unknown plan.
std::optional<std::string> PlanOptionProblem(const std::string& value, PlanFiles files);

}  // namespace dxtally::history::commands
