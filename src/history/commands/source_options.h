#pragma once

// What `spots` and `import` share of their command lines: the names of the
// source formats, a date, and the one way a wrong command line is told.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace dxtally::history::commands
