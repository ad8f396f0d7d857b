/*
 * Turns a report command line into ReportOptions and has RunReport write the page. The words pass
 * through in stages: TakeOutput and then TakeTitle each cut their own options out of a copy of
 * argv, and ParseViewOptions reads what remains. Options the page has no use for are refused
 * before RunReport is called, so a wrong command line leaves an existing page alone. Errors travel
 * as exceptions from WritePage to RunCaught, which makes the CommandResult.
 */
#include "history/commands/report_command.h"

#include <optional>
#include <string>
#include <vector>

#include "history/commands/command_error.h"
#include "history/commands/report.h"
#include "history/commands/report_title.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::commands {
namespace {

// Takes -o FILE, -oFILE, --output FILE and --output=FILE out of the command
// line, which then holds only the options the views share. Throws
// base::CommandLineError where the output is given wrong.
std::optional<std::string> TakeOutput(std::vector<char*>& args) {
  std::optional<std::string> output;
  auto wrong = [](const std::string& problem) { return base::CommandLineError{"report", problem}; };
  std::vector<char*> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    std::optional<std::string> value;
    // The "--" itself is kept, because TakeTitle stops at it too; a "-o" behind it stays in place
    // as an ordinary word.
    if (i > 0 && arg == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (i > 0 && (arg == "-o" || arg == "--output")) {
      if (i + 1 == args.size()) throw wrong("option " + Quoted(arg) + " needs an argument");
      value = args[++i];
    } else if (i > 0 && arg.rfind("--output=", 0) == 0) {
      value = arg.substr(9);
    } else if (i > 0 && arg.rfind("-o", 0) == 0 && arg.size() > 2 && arg[2] != '-') {
      // -opage.html gives page.html. A word such as -o-x is not taken here and goes on to the
      // later stages.
      value = arg.substr(2);
    } else {
      rest.push_back(args[i]);
      continue;
    }
    if (output) throw wrong("-o given twice");
    if (value->empty()) throw wrong("-o needs a file name");
    output = value;
  }
  args = rest;
  return output;
}

std::string WritePage(int argc, char** argv, const CommandEnvironment& environment) {
  std::vector<char*> args(argv, argv + argc);
  const std::optional<std::string> output = TakeOutput(args);
  auto wrong = [](const std::string& problem) { return base::CommandLineError{"report", problem}; };
  std::optional<std::string> title;
  if (auto problem = TakeTitle(args, title)) throw wrong(*problem);
  // The page shows its period to the minute, so by default it ends at one.
  CommandEnvironment toTheMinute = environment;
  // 12:00:30 becomes 12:00:00 for the period, while RunReport below still gets the clock
  // unrounded.
  toTheMinute.now = utc::FloorTo(environment.now, 60);
  const ViewOptions options = ParseViewOptions(static_cast<int>(args.size()), args.data(), toTheMinute);
  // Asked only after parsing, so a mistake in the shared options is reported ahead of a missing
  // -o.
  if (!output) throw wrong("say where: -o FILE.html");
  if (!options.operands.empty()) throw wrong("unexpected argument " + Quoted(options.operands[0]));
  if (options.format != OutputFormat::kText) throw wrong("--json and --csv are for dxtally show");
  if (options.request.band) throw wrong("--band is for dxtally show spotters");
  if (options.prometheusDir) throw wrong("--prometheus is for dxtally export");
  if (auto option = ShowOnlyOption(options)) throw wrong(*option + " is for dxtally show");

  ReportOptions report;
  report.request = options.request;
  report.store = options.store;
  report.cty = options.ctyPath;
  report.output = *output;
  report.title = title.value_or("");
  report.refresh = options.refresh;
  report.zone = ZoneOf("report", options);
  report.home = options.home;
  RunReport(report, environment.now);
  return {};
}

}  // namespace

CommandResult Report(int argc, char** argv, const CommandEnvironment& environment) {
  return RunCaught([&] { return WritePage(argc, argv, environment); });
}

int RunReportCommand(int argc, char** argv) { return WriteResult(Report(argc, argv, ProcessEnvironment())); }

}  // namespace dxtally::history::commands
