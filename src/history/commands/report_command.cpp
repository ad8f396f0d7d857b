#include "history/commands/report_command.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "history/commands/replace_file.h"
#include "history/commands/report.h"
#include "history/commands/report_title.h"
#include "history/views/utc_time.h"
#include "host/console.h"

namespace dxtally::history::commands {
namespace {

CommandResult Fail(int status, const std::string& line) { return {"", "dxtally: " + line + "\n", status}; }

// Takes -o FILE, -oFILE, --output FILE and --output=FILE out of the command
// line, which then holds only the options the views share. Returns why the
// output is given wrong, if it is.
std::optional<std::string> TakeOutput(std::vector<char*>& args, std::optional<std::string>& output) {
  std::vector<char*> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string arg = args[i];
    std::optional<std::string> value;
    if (i > 0 && arg == "--") {
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (i > 0 && (arg == "-o" || arg == "--output")) {
      if (i + 1 == args.size()) return arg + " needs a value";
      value = args[++i];
    } else if (i > 0 && arg.rfind("--output=", 0) == 0) {
      value = arg.substr(9);
    } else if (i > 0 && arg.rfind("-o", 0) == 0 && arg.size() > 2 && arg[2] != '-') {
      value = arg.substr(2);
    } else {
      rest.push_back(args[i]);
      continue;
    }
    if (output) return "-o given twice";
    if (value->empty()) return "-o needs a file name";
    output = value;
  }
  args = rest;
  return std::nullopt;
}

}  // namespace

CommandResult Report(int argc, char** argv, const CommandEnvironment& environment) {
  std::vector<char*> args(argv, argv + argc);
  std::optional<std::string> output;
  if (auto error = TakeOutput(args, output)) return Fail(2, "report: " + *error);
  std::optional<std::string> title;
  if (auto error = TakeTitle(args, title)) return Fail(2, "report: " + *error);
  // The page shows its period to the minute, so by default it ends at one.
  CommandEnvironment toTheMinute = environment;
  toTheMinute.now = views::FloorTo(environment.now, 60);
  ViewOptions options;
  if (auto error = ParseViewOptions(static_cast<int>(args.size()), args.data(), toTheMinute, options)) {
    return Fail(2, "report: " + *error);
  }
  if (!output) return Fail(2, "report: say where: -o FILE.html (dxtally report --help)");
  if (!options.operands.empty()) return Fail(2, "report: unexpected \"" + options.operands[0] + "\"");
  if (options.format != OutputFormat::kText) return Fail(2, "report: --json and --csv are for dxtally show");
  if (options.request.band) return Fail(2, "report: --band is for dxtally show spotters");
  if (options.prometheusDir) return Fail(2, "report: --prometheus is for dxtally export");

  ReportOptions report;
  report.request = options.request;
  report.store = options.storePath;
  report.cty = options.ctyPath;
  report.output = *output;
  report.title = title.value_or("");
  try {
    RunReport(report, environment.now);
  } catch (const store::StoreError& error) {
    return Fail(1, error.path + ": " + error.what());
  } catch (const FileError& error) {
    return Fail(1, error.path + ": " + error.what());
  }
  return {};
}

int RunReportCommand(int argc, char** argv) {
  const CommandResult result = Report(argc, argv, ProcessEnvironment());
  if (!result.err.empty()) {
    host::WriteConsoleLines(2, result.err,
                            result.status == 0 ? host::JournalPriority::kRefusal : host::JournalPriority::kFailure);
  }
  return result.status;
}

}  // namespace dxtally::history::commands
