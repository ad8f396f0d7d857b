#include "history/commands/source_options.h"

#include "history/utc/utc_time.h"
#include "host/console.h"

namespace dxtally::history::commands {

std::optional<SourceFormat> SourceFormatOfName(std::string_view name) {
  if (name == "dxspider") return SourceFormat::kDxSpider;
  if (name == "telnet") return SourceFormat::kTelnet;
  if (name == "rbn") return SourceFormat::kRbn;
  return std::nullopt;
}

std::int64_t UtcDayOfText(std::string_view text) { return utc::ParseUtcDay(text).value_or(kNoTime); }

int UsageError(std::string_view subcommand, const std::string& problem) {
  host::WriteConsoleLines(2, UsageLines({std::string(subcommand), problem}), host::JournalPriority::kFailure);
  return kUsageError;
}

}  // namespace dxtally::history::commands
