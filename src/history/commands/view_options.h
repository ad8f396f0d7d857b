#pragma once

// The options that the history's views share (`show`, and the report that
// draws them): the store, the period, whose spots, the plan, the format.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/views/tally.h"

namespace dxtally::history::commands {

// What a command may read of the world, so that tests give it their own.
struct CommandEnvironment {
  // The value of an environment variable, or null.
  std::function<const char*(const char*)> variable;
  std::int64_t now = 0;  // UTC seconds
};

enum class OutputFormat : std::uint8_t { kText, kJson, kCsv };

struct ViewOptions {
  views::Request request;
  std::string storePath;
  std::optional<std::string> ctyPath;  // --cty
  OutputFormat format = OutputFormat::kText;
  std::optional<std::string> prometheusDir;  // --prometheus (export)
  std::vector<std::string> operands;
};

// The store's file: --store, else $DXTALLY_STORE, else
// $XDG_STATE_HOME/dxtally/history.sqlite, else
// $HOME/.local/state/dxtally/history.sqlite.
std::string StorePath(const std::optional<std::string>& option, const CommandEnvironment& environment);

// Reads the command line (argv[0] is the command's name). Returns the one
// line that says what is wrong with it, if anything is.
std::optional<std::string> ParseViewOptions(int argc, char** argv, const CommandEnvironment& environment,
                                            ViewOptions& options);

// The process' own environment and clock.
CommandEnvironment ProcessEnvironment();

}  // namespace dxtally::history::commands
