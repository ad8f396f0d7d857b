/*
 * Computes one view of the store for a show command line and renders it as text, JSON or CSV.
 * ShowView parses the options, refuses those that don't belong to the named view, opens the store,
 * begins a read transaction and then picks the view by name. Its branches pair a Compute function
 * with three renderers through Render. The continents, call and paths views may also consult the
 * country file, under one rule: a file asked for must be readable, while a missing default one
 * becomes a note in the view.
 */
#include "history/commands/show_command.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "history/commands/command_error.h"
#include "history/commands/report.h"
#include "history/cty/cty.h"
#include "history/render/call_views.h"
#include "history/render/csv_views.h"
#include "history/render/json_views.h"
#include "history/render/month_views.h"
#include "history/render/path_views.h"
#include "history/render/text_views.h"
#include "history/utc/utc_time.h"
#include "history/views/call_history.h"
#include "history/views/months.h"
#include "history/views/paths.h"
#include "history/views/views.h"
#include "history/views/zoned.h"

namespace dxtally::history::commands {
namespace {

constexpr std::string_view kViewList = "bands, hours, days, months, spotters, dx, continents, paths or call";

// The months view counts the last 12 months unless the period's start is
// given.
constexpr std::int64_t kDefaultMonths = 12;

// The three pointers must take the same View as the computed value, so a renderer of another view
// doesn't compile. Text leaves the switch and returns below it, so that every path returns a
// value; with no default case, compilers can warn when a new format is not handled.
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
  if (ctyError && options.ctyPath) throw base::Failure{path, *ctyError};
  // Only now is the sentence put together: a thrown Failure carries path and reason apart, and
  // adding the path earlier would name it twice. The view then gets, for example,
  // "/usr/share/hamradio-files/cty.dat: No such file or directory (install hamradio-files, or give
  // --cty FILE)".
  if (ctyError) ctyError = path + ": " + *ctyError + " (install hamradio-files, or give --cty FILE)";
  // The table goes in only when it was read; otherwise the view gets null together with the
  // reason.
  return Render(views::ComputeContinents(db, options.request, ctyError ? nullptr : &table, path, ctyError),
                options.format, render::ContinentsText, render::ContinentsJson, render::ContinentsCsv);
}

// A call as the command line gives it: letters, digits, "/", "-", "#", and
// the wildcards "*" and "?"; at most 32 bytes.
constexpr std::size_t kLongestCall = 32;
bool IsCallPattern(std::string_view text) {
  if (text.empty() || text.size() > kLongestCall) return false;
  // The ranges are spelled out so that the answer depends on no locale: a letter beyond ASCII is
  // refused, in Latin-1 as in UTF-8.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("/-#*?").find(c) != std::string_view::npos;
  });
}

// The call view's question, from the command line.
views::CallQuery CallQueryOf(const ViewOptions& options) {
  // operands[0] is the view's name, "call", and operands[1] the DX call. Once both checks pass
  // there is either a second operand or --spotter, but not both, so operands[1] below is read only
  // where it exists.
  if (options.operands.size() > 2 || (options.operands.size() == 2 && options.spotter))
    throw base::CommandLineError{"show", "call: give one DX call, or --spotter CALL"};
  if (options.operands.size() == 1 && !options.spotter)
    throw base::CommandLineError{"show", "call: name the call (show call CALL, or show call --spotter CALL)"};
  views::CallQuery query;
  query.side = options.spotter ? views::CallSide::kSpotter : views::CallSide::kDx;
  query.pattern = options.spotter ? *options.spotter : options.operands[1];
  if (!IsCallPattern(query.pattern)) {
    throw base::CommandLineError{
        "show", Quoted(query.pattern) + " is not a call (letters, digits, /, - and #, with * and ? as wildcards)"};
  }
  // Without --last the query keeps the number CallQuery starts with.
  if (options.last) query.last = static_cast<int>(*options.last);
  return query;
}

std::string Call(const store::Database& db, const ViewOptions& options, const views::CallQuery& query) {
  const std::string path = options.ctyPath.value_or(kDefaultCtyPath);
  cty::CtyTable table;
  std::optional<std::string> ctyError = LoadCty(path, table);
  if (ctyError && options.ctyPath) throw base::Failure{path, *ctyError};
  if (ctyError) ctyError = path + ": " + *ctyError + " (install hamradio-files, or give --cty FILE)";
  return Render(views::ComputeCallHistory(db, options.request, query, ctyError ? nullptr : &table, path, ctyError),
                options.format, render::CallText, render::CallJson, render::CallCsv);
}

// The country file places the kept spots of the part hours at the period's
// ends; a period of whole hours reads none.
std::string Paths(const store::Database& db, const ViewOptions& options) {
  const std::string path = options.ctyPath.value_or(kDefaultCtyPath);
  cty::CtyTable table;
  const views::Period period = options.request.period;
  // From 12:30 to 15:00 the start leaves 1800 seconds over and the file is needed; from 12:00 to
  // 15:00 both remainders are 0 and it is not.
  const bool parted = period.since % utc::kSecondsPerHour != 0 || period.until % utc::kSecondsPerHour != 0;
  std::optional<std::string> ctyError = parted ? LoadCty(path, table) : std::nullopt;
  if (ctyError && options.ctyPath) throw base::Failure{path, *ctyError};
  if (ctyError) ctyError = path + ": " + *ctyError + " (install hamradio-files, or give --cty FILE)";
  // A null table has two meanings here, told apart by ctyError: set when the file couldn't be
  // read, empty when no part hour needed it.
  return Render(views::ComputePaths(db, options.request, {options.from, options.to},
                                    ctyError || !parted ? nullptr : &table, path, ctyError),
                options.format, render::PathsText, render::PathsJson, render::PathsCsv);
}

std::string ShowView(int argc, char** argv, const CommandEnvironment& environment) {
  ViewOptions options = ParseViewOptions(argc, argv, environment);
  if (options.operands.empty()) throw base::CommandLineError{"show", "name one view: " + std::string(kViewList)};
  const std::string name = options.operands[0];
  // The same names as in kViewList, which is only the wording for messages; a new view has to go
  // into both, and the array's size has to grow with it.
  constexpr std::array<std::string_view, 9> kViews = {"bands", "hours",      "days",  "months", "spotters",
                                                      "dx",    "continents", "paths", "call"};
  if (std::find(kViews.begin(), kViews.end(), name) == kViews.end())
    throw base::CommandLineError{"show", "unknown view " + Quoted(name) + " (" + std::string(kViewList) + ")"};
  // Only call takes a further operand, and CallQueryOf checks how many.
  if (name != "call" && options.operands.size() != 1)
    throw base::CommandLineError{"show", "name one view: " + std::string(kViewList)};
  if (options.request.band && name != "spotters" && name != "paths")
    throw base::CommandLineError{"show", "--band is for the spotters and paths views"};
  if ((options.from || options.to) && name != "paths")
    throw base::CommandLineError{"show", std::string(options.from ? "--from" : "--to") + " is for the paths view"};
  if (options.months && name != "months") throw base::CommandLineError{"show", "--months is for the months view"};
  if ((options.spotter || options.last) && name != "call")
    throw base::CommandLineError{"show",
                                 std::string(options.spotter ? "--spotter" : "--last") + " is for the call view"};
  if (options.refresh) throw base::CommandLineError{"show", "--refresh is for dxtally report"};
  if (options.home) throw base::CommandLineError{"show", "--home is for dxtally report (show paths takes --from)"};
  if (options.prometheusDir) throw base::CommandLineError{"show", "--prometheus is for dxtally export"};
  // until is the first second past the period, so until - 1 lies in its last month. With an end of
  // 2027-01-01T00:00 that is December 2026, and 11 months back is January 2026: twelve months in
  // all. Counting from until itself would start in February.
  if (name == "months" && !options.startGiven)
    options.request.period.since = utc::AddMonths(options.request.period.until - 1, 1 - kDefaultMonths);

  std::optional<views::CallQuery> callQuery;
  // Checked before the store is opened, so a badly given call is reported as a command line
  // mistake even where the store is missing.
  if (name == "call") callQuery = CallQueryOf(options);
  if (options.tz && (name == "months" || name == "call" || name == "paths"))
    throw base::CommandLineError{"show", "--tz is for the hours and days views (months, call and paths count UTC)"};
  const std::optional<utc::Zone> zone = ZoneOf("show", options);

  const store::Database db = OpenViewStore(options.store);
  if (views::StoreIsEmpty(db))
    throw base::Failure{options.store.path, "the store holds no spots yet (dxtally import adds them)"};
  const auto format = options.format;
  const auto& request = options.request;
  // One read transaction: every query of the view sees the same store, also
  // while an import commits, and takes its read lock once.
  store::Execute(db, "BEGIN");
  if (name == "bands")
    return Render(views::ComputeBands(db, request), format, render::BandsText, render::BandsJson, render::BandsCsv);
  // Hours and days in a zone have their own computations but the same renderers; without --tz they
  // fall through to the UTC branches below.
  if (zone && (name == "hours" || name == "days")) {
    if (auto problem = views::ZoneProblem(db, request, *zone)) throw base::Failure{options.store.path, *problem};
    if (name == "hours") {
      return Render(views::ComputeZonedHours(db, request, *zone), format, render::HoursText, render::HoursJson,
                    render::HoursCsv);
    }
    return Render(views::ComputeZonedDays(db, request, *zone), format, render::DaysText, render::DaysJson,
                  render::DaysCsv);
  }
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
  if (name == "call") return Call(db, options, *callQuery);
  if (name == "paths") return Paths(db, options);
  if (name == "dx") return Render(views::ComputeDx(db, request), format, render::DxText, render::DxJson, render::DxCsv);
  // Of the names in kViews only continents is left. A view added there without a branch above
  // would end up here and be shown as continents.
  return Continents(db, options);
}

}  // namespace

CommandResult Show(int argc, char** argv, const CommandEnvironment& environment) {
  return RunCaught([&] { return ShowView(argc, argv, environment); });
}

int RunShowCommand(int argc, char** argv) { return WriteResult(Show(argc, argv, ProcessEnvironment())); }

}  // namespace dxtally::history::commands
