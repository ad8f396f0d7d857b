#include "history/commands/show_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "history/cty/cty.h"
#include "history/render/csv_views.h"
#include "history/render/json_views.h"
#include "history/render/text_views.h"
#include "history/store/open_store.h"
#include "history/views/views.h"
#include "host/console.h"
#include "host/process.h"

namespace dxtally::history::commands {
namespace {

constexpr std::string_view kDefaultCty = "/usr/share/hamradio-files/cty.dat";
constexpr std::string_view kViewNames = "bands, hours, days, spotters, dx or continents";

CommandResult Fail(int status, const std::string& line) { return {"", "dxtally: " + line + "\n", status}; }

template <typename View>
std::string Render(const View& view, OutputFormat format, std::string (*text)(const View&),
                   std::string (*json)(const View&), std::string (*csv)(const View&)) {
  switch (format) {
    case OutputFormat::kJson: return json(view);
    case OutputFormat::kCsv: return csv(view);
    case OutputFormat::kText: break;
  }
  return text(view);
}

// Reads and parses cty.dat; on failure, says why in `error`.
std::optional<cty::CtyTable> ReadCty(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  cty::CtyTable table;
  if (auto reason = cty::ParseCty(text.str(), table)) {
    error = path + ": " + *reason;
    return std::nullopt;
  }
  return table;
}

int Write(const CommandResult& result) {
  if (!result.out.empty() && !host::WriteConsole(1, result.out)) {
    host::WriteConsoleLines(2, "dxtally: standard output: cannot be written\n", host::JournalPriority::kFailure);
    return 1;
  }
  if (!result.err.empty()) {
    host::WriteConsoleLines(2, result.err,
                            result.status == 0 ? host::JournalPriority::kRefusal : host::JournalPriority::kFailure);
  }
  return result.status;
}

}  // namespace

CommandResult Show(int argc, char** argv, const CommandEnvironment& environment) {
  ViewOptions options;
  if (auto error = ParseViewOptions(argc, argv, environment, options)) return Fail(2, "show: " + *error);
  if (options.operands.size() != 1)
    return Fail(2, "show: name one view: " + std::string(kViewNames) + " (dxtally show --help)");
  const std::string& name = options.operands[0];
  if (name != "bands" && name != "hours" && name != "days" && name != "spotters" && name != "dx" &&
      name != "continents")
    return Fail(2, "show: unknown view \"" + name + "\" (" + std::string(kViewNames) + ")");
  if (options.request.band && name != "spotters") return Fail(2, "show: --band is for the spotters view");
  if (options.prometheusDir) return Fail(2, "show: --prometheus is for dxtally export");

  try {
    const store::Database db = store::OpenStore(options.storePath, store::Access::kRead);
    if (views::StoreIsEmpty(db))
      return Fail(1, options.storePath + ": the store holds no spots yet (dxtally import adds them)");
    const auto format = options.format;
    const auto& request = options.request;
    // One read transaction: every query of the view sees the same store,
    // also while an import commits, and takes its read lock once.
    store::Execute(db, "BEGIN");
    CommandResult result;
    if (name == "bands") {
      result.out =
          Render(views::ComputeBands(db, request), format, render::BandsText, render::BandsJson, render::BandsCsv);
    } else if (name == "hours") {
      result.out =
          Render(views::ComputeHours(db, request), format, render::HoursText, render::HoursJson, render::HoursCsv);
    } else if (name == "days") {
      result.out = Render(views::ComputeDays(db, request), format, render::DaysText, render::DaysJson, render::DaysCsv);
    } else if (name == "spotters") {
      result.out = Render(views::ComputeSpotters(db, request), format, render::SpottersText, render::SpottersJson,
                          render::SpottersCsv);
    } else if (name == "dx") {
      result.out = Render(views::ComputeDx(db, request), format, render::DxText, render::DxJson, render::DxCsv);
    } else {
      const std::string path = options.ctyPath.value_or(std::string(kDefaultCty));
      std::string error;
      auto table = ReadCty(path, error);
      // A cty.dat named on the command line must be there; the default one
      // may be missing, and the view says so.
      if (!table && options.ctyPath) return Fail(1, error);
      std::optional<std::string> ctyError;
      if (!table) ctyError = error + " (install hamradio-files, or give --cty FILE)";
      result.out = Render(views::ComputeContinents(db, request, table ? &*table : nullptr, path, ctyError), format,
                          render::ContinentsText, render::ContinentsJson, render::ContinentsCsv);
    }
    return result;
  } catch (const store::StoreError& error) {
    return Fail(1, error.path + ": " + error.what());
  }
}

int RunShowCommand(int argc, char** argv) { return Write(Show(argc, argv, ProcessEnvironment())); }
int RunExportCommand(int argc, char** argv) { return Write(Export(argc, argv, ProcessEnvironment())); }

}  // namespace dxtally::history::commands
