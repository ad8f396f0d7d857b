/*
 * Reads a command line shared by several subcommands with getopt_long, whose table is built anew
 * on each call from the shared options and the caller's own. Values go into SourceOptions or to
 * the caller's `take` function. The first problem is told on standard error and ends the parse, so
 * the options may then be partly filled.
 */
#include "history/commands/source_options.h"

#include <getopt.h>

#include "history/sources/fields.h"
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

std::optional<int> ParseSourceOptions(std::string_view subcommand, int argc, char** argv, SourceOptions& options,
                                      std::span<const CommandOption> own) {
  // Values from 256 on cannot meet a character such as 'C' or '?'. The caller's options follow
  // from kOwn, 258, so own[1] comes back as 259.
  enum : int { kFormat = 256, kDate, kOwn };
  std::vector<option> table = {
      {"drive", required_argument, nullptr, 'C'},
      {"format", required_argument, nullptr, kFormat},
      {"date", required_argument, nullptr, kDate},
  };
  for (std::size_t i = 0; i < own.size(); ++i) {
    table.push_back(
        {own[i].name, own[i].takesValue ? required_argument : no_argument, nullptr, kOwn + static_cast<int>(i)});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  // Keeps getopt from printing messages of its own; optind is global, so it is set back for a
  // second parse in the same process.
  opterr = 0;
  optind = 1;
  // The leading colon makes a missing argument come back as ':' instead of '?'.
  for (int option = 0; (option = getopt_long(argc, argv, ":C:", table.data(), nullptr)) != -1;) {
    switch (option) {
      case 'C': options.drive = optarg; break;
      case kFormat:
        options.format = SourceFormatOfName(optarg);
        if (!options.format) {
          return UsageError(subcommand, "--format is dxspider, telnet or rbn, not '" + std::string(optarg) + "'");
        }
        break;
      case kDate:
        options.date = UtcDayOfText(optarg);
        if (options.date == kNoTime) {
          return UsageError(subcommand, "--date is YYYY-MM-DD, not '" + std::string(optarg) + "'");
        }
        break;
      case ':': return UsageError(subcommand, "option '" + std::string(argv[optind - 1]) + "' needs an argument");
      case '?': return UsageError(subcommand, "unknown option '" + std::string(argv[optind - 1]) + "'");
      default: {
        const CommandOption& taken = own[static_cast<std::size_t>(option - kOwn)];
        // For an option without a value optarg is null, and `take` gets that null.
        if (const std::optional<std::string> problem = taken.take(optarg)) return UsageError(subcommand, *problem);
      }
    }
  }
  // GNU getopt_long moves the operands behind the options, so sources may stand anywhere on the
  // line.
  for (int i = optind; i < argc; ++i) options.sources.emplace_back(argv[i]);
  if (options.sources.empty() && !options.drive) return UsageError(subcommand, "no SOURCE given");
  return std::nullopt;
}

}  // namespace dxtally::history::commands
