#include "history/commands/show_command.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "history/commands/command_error.h"
#include "history/commands/report.h"
#include "history/cty/cty.h"
#include "history/render/csv_views.h"
#include "history/render/json_views.h"
#include "history/render/month_views.h"
#include "history/render/text_views.h"
#include "history/utc/utc_time.h"
#include "history/views/months.h"
#include "history/views/views.h"

namespace dxtally::history::commands {
namespace {

constexpr std::string_view kViewList = "bands, hours, days, months, spotters, dx or continents";

// The months view counts the last 12 months unless the period's start is
// given.
constexpr std::int64_t kDefaultMonths = 12;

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

std::string Continents(const store::Database& db, const ViewOptions& options) {
  const std::string path = options.ctyPath.value_or(kDefaultCtyPath);
  cty::CtyTable table;
  std::optional<std::string> ctyError = LoadCty(path, table);
  // A cty.dat named on the command line must be there; the default one may
  // be missing, and the view says so.
  if (ctyError && options.ctyPath) throw CommandError{path, *ctyError};
  if (ctyError) ctyError = path + ": " + *ctyError + " (install hamradio-files, or give --cty FILE)";
  return Render(views::ComputeContinents(db, options.request, ctyError ? nullptr : &table, path, ctyError),
                options.format, render::ContinentsText, render::ContinentsJson, render::ContinentsCsv);
}

std::string ShowView(int argc, char** argv, const CommandEnvironment& environment) {
  ViewOptions options = ParseViewOptions(argc, argv, environment);
  if (options.operands.empty()) throw CommandLineError{"show", "name one view: " + std::string(kViewList)};
  const std::string name = options.operands[0];
  constexpr std::array<std::string_view, 7> kViews = {"bands",    "hours", "days",      "months",
                                                      "spotters", "dx",    "continents"};
  if (std::find(kViews.begin(), kViews.end(), name) == kViews.end())
    throw CommandLineError{"show", "unknown view " + Quoted(name) + " (" + std::string(kViewList) + ")"};
  if (options.operands.size() != 1) throw CommandLineError{"show", "name one view: " + std::string(kViewList)};
  if (options.request.band && name != "spotters") throw CommandLineError{"show", "--band is for the spotters view"};
  if (options.months && name != "months") throw CommandLineError{"show", "--months is for the months view"};
  if (options.refresh) throw CommandLineError{"show", "--refresh is for dxtally report"};
  if (options.prometheusDir) throw CommandLineError{"show", "--prometheus is for dxtally export"};
  if (name == "months" && !options.startGiven)
    options.request.period.since = utc::AddMonths(options.request.period.until - 1, 1 - kDefaultMonths);

  const store::Database db = OpenViewStore(options.store);
  if (views::StoreIsEmpty(db))
    throw CommandError{options.store.path, "the store holds no spots yet (dxtally import adds them)"};
  const auto format = options.format;
  const auto& request = options.request;
  // One read transaction: every query of the view sees the same store, also
  // while an import commits, and takes its read lock once.
  store::Execute(db, "BEGIN");
  if (name == "bands")
    return Render(views::ComputeBands(db, request), format, render::BandsText, render::BandsJson, render::BandsCsv);
  if (name == "hours")
    return Render(views::ComputeHours(db, request), format, render::HoursText, render::HoursJson, render::HoursCsv);
  if (name == "days")
    return Render(views::ComputeDays(db, request), format, render::DaysText, render::DaysJson, render::DaysCsv);
  if (name == "spotters") {
    return Render(views::ComputeSpotters(db, request), format, render::SpottersText, render::SpottersJson,
                  render::SpottersCsv);
  }
  if (name == "months") {
    return Render(views::ComputeMonths(db, request), format, render::MonthsText, render::MonthsJson, render::MonthsCsv);
  }
  if (name == "dx") return Render(views::ComputeDx(db, request), format, render::DxText, render::DxJson, render::DxCsv);
  return Continents(db, options);
}

}  // namespace

CommandResult Show(int argc, char** argv, const CommandEnvironment& environment) {
  return RunCaught([&] { return ShowView(argc, argv, environment); });
}

int RunShowCommand(int argc, char** argv) { return WriteResult(Show(argc, argv, ProcessEnvironment())); }

}  // namespace dxtally::history::commands
