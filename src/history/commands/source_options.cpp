#include "history/commands/source_options.h"

#include "history/sources/fields.h"
#include "host/console.h"

namespace dxtally::history::commands {

std::optional<SourceFormat> SourceFormatOfName(std::string_view name) {
  if (name == "dxspider") return SourceFormat::kDxSpider;
  if (name == "telnet") return SourceFormat::kTelnet;
  if (name == "rbn") return SourceFormat::kRbn;
  return std::nullopt;
}

std::int64_t UtcDayOfText(std::string_view text) {
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !sources::TakeInteger(text.substr(0, 4), year) ||
      !sources::TakeInteger(text.substr(5, 2), month) || !sources::TakeInteger(text.substr(8, 2), day) || month < 1 ||
      month > 12 || day < 1 || day > 31) {
    return kNoTime;
  }
  return sources::DayStart(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

int UsageError(std::string_view subcommand, const std::string& problem) {
  const std::string name = "dxtally " + std::string(subcommand);
  host::WriteConsoleLines(2, name + ": " + problem + "\nTry '" + name + " --help'.\n", host::JournalPriority::kFailure);
  return kUsageError;
}

}  // namespace dxtally::history::commands
