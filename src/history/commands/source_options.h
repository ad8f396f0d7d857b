#pragma once

// What `spots` and `import` share of their command lines: the sources
// (SOURCE..., -C DIR), --format and --date, one parse of them with each
// command's own options beside, and the one way a wrong command line is told.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/commands/command_error.h"
#include "history/spot/spot.h"

namespace dxtally::history::commands {

// The format that `--format NAME` names (dxspider, telnet, rbn), or none.
std::optional<SourceFormat> SourceFormatOfName(std::string_view name);

// YYYY-MM-DD as the UTC second of its midnight, or kNoTime.
std::int64_t UtcDayOfText(std::string_view text);

// Tells what is wrong with the command line of `subcommand` on standard
// error, with where to read more; returns kUsageError.
int UsageError(std::string_view subcommand, const std::string& problem);

struct SourceOptions {
  std::vector<std::string> sources;
  std::optional<std::string> drive;
  std::optional<SourceFormat> format;
  // --date as its UTC midnight, or kNoTime.
  std::int64_t date = kNoTime;
};

// An option of one command only: its long name, whether it takes a value,
// and what takes it, which returns what is wrong with the value, if anything.
struct CommandOption {
  const char* name;
  bool takesValue;
  std::function<std::optional<std::string>(const char* value)> take;
};

// Parses the command line of `subcommand`: the shared options, `own`, then
// the sources (at least one SOURCE or -C). Returns kUsageError, after telling
// what is wrong, or nullopt.
std::optional<int> ParseSourceOptions(std::string_view subcommand, int argc, char** argv, SourceOptions& options,
                                      std::span<const CommandOption> own);

}  // namespace dxtally::history::commands
