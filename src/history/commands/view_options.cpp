/*
 * Turns a view command's arguments into one checked ViewOptions, and supplies the time zone, the
 * store and the process environment that go with it. ParseViewOptions first collects values in a
 * getopt_long loop, then settles what depends on several options: which exclude each other, where
 * the period starts and ends, whether the band is in the plan, and which store to read. Mistakes
 * on the command line are thrown as base::CommandLineError under the subcommand's name. The parser
 * sets getopt's globals and ZoneOf selects the process' time zone, so neither should run beside a
 * thread that uses the same state.
 */
#include "history/commands/view_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <chrono>

#include "history/commands/command_error.h"
#include "history/commands/plan_option.h"
#include "history/store/open_store.h"
#include "history/utc/utc_time.h"
#include "history/views/plan_order.h"
#include "host/environment.h"

namespace dxtally::history::commands {
namespace {

enum Option : int {
  // Starts above the range of a char, so that no option is taken for the ':' or '?' that
  // getopt_long returns on an error.
  kSince = 256,
  kUntil,
  kDays,
  kHours,
  kWho,
  kPlan,
  kTop,
  kBand,
  kCty,
  kJson,
  kCsv,
  kStore,
  kPrometheus,
  kMonths,
  kSpotter,
  kLast,
  kRefresh,
  kTz,
  kFrom,
  kTo,
  kHome,
};

constexpr option kOptions[] = {
    {"since", required_argument, nullptr, kSince},
    {"until", required_argument, nullptr, kUntil},
    {"days", required_argument, nullptr, kDays},
    {"hours", required_argument, nullptr, kHours},
    {"who", required_argument, nullptr, kWho},
    {"plan", required_argument, nullptr, kPlan},
    {"top", required_argument, nullptr, kTop},
    {"band", required_argument, nullptr, kBand},
    {"cty", required_argument, nullptr, kCty},
    {"json", no_argument, nullptr, kJson},
    {"csv", no_argument, nullptr, kCsv},
    {"store", required_argument, nullptr, kStore},
    {"prometheus", required_argument, nullptr, kPrometheus},
    {"months", required_argument, nullptr, kMonths},
    {"spotter", required_argument, nullptr, kSpotter},
    {"last", required_argument, nullptr, kLast},
    {"refresh", required_argument, nullptr, kRefresh},
    {"tz", required_argument, nullptr, kTz},
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"home", required_argument, nullptr, kHome},
    {nullptr, 0, nullptr, 0},
};

// A whole number from 1 to `most` as the value of `name`; a number past
// `most` is told by its limit.
std::int64_t Count(const std::string& subcommand, const char* name, const std::string& text, std::int64_t most) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "12x" leaves `end` short of the
  // text's end. A number too big for 64 bits still has `end` after its last digit, so it counts as
  // whole and is answered with the limit.
  const bool whole = !text.empty() && end == text.data() + text.size() && text.front() != '+';
  if (whole && (error == std::errc::result_out_of_range || (error == std::errc{} && value > most))) {
    throw base::CommandLineError{subcommand, std::string(name) + ": at most " + std::to_string(most)};
  }
  // What is left to refuse is text that is no whole number, such as an empty value, and whole
  // numbers below 1, such as "0".
  if (!whole || error != std::errc{} || value < 1) {
    throw base::CommandLineError{subcommand, std::string(name) + " is a whole number from 1 on, not " + Quoted(text)};
  }
  return value;
}

views::Who WhoOf(const std::string& subcommand, const std::string& value) {
  if (value == "all") return views::Who::kAll;
  if (value == "people") return views::Who::kPeople;
  if (value == "skimmers") return views::Who::kSkimmers;
  throw base::CommandLineError{subcommand, "--who is people, skimmers or all, not " + Quoted(value)};
}

// Needs request.band to be set. It reads the bands of request.plan, so the plan must be final
// before the call.
void CheckBand(const std::string& subcommand, const views::Request& request) {
  const auto bands = views::OrderOf(request.plan).bands;
  // The out band is accepted whatever the plan, without a search of its list.
  if (*request.band == views::kOutBand || std::find(bands.begin(), bands.end(), *request.band) != bands.end()) return;
  std::string known;
  for (const auto& b : bands) known += (known.empty() ? "" : ", ") + b;
  throw base::CommandLineError{
      subcommand, "unknown band " + Quoted(*request.band) + " in plan " + request.plan + " (" + known + ", out)"};
}

// A continent as cty.dat names it, in capitals or not.
std::string ContinentOf(const std::string& subcommand, const char* name, const std::string& value) {
  std::string upper = value;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const char* continent : {"AF", "AN", "AS", "EU", "NA", "OC", "SA"})
    if (upper == continent) return upper;
  throw base::CommandLineError{
      subcommand, std::string(name) + " is a continent (AF, AN, AS, EU, NA, OC or SA), not " + Quoted(value)};
}

}  // namespace

ViewOptions ParseViewOptions(int argc, char** argv, const CommandEnvironment& environment) {
  const std::string subcommand = argv[0];
  // Only builds the error; the caller has to write `throw` before it.
  auto wrong = [&subcommand](const std::string& problem) { return base::CommandLineError{subcommand, problem}; };
  ViewOptions options;
  // Kept apart until the loop is over, so that the order of the options on the command line makes
  // no difference to how they combine.
  std::optional<std::int64_t> since;
  std::optional<std::int64_t> until;
  std::optional<std::int64_t> length;
  std::optional<std::string> store;
  // Keeps getopt from printing its own message, since the errors are thrown from here.
  opterr = 0;
  optind = 0;  // glibc: start afresh, also after an earlier command line
  int c = 0;
  // The leading ':' makes a missing argument come back as ':' instead of '?'. No short options are
  // named, so a word like "-x" ends in the default case.
  while ((c = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1) {
    // optarg is null for --json and --csv, and a std::string must not be made from null.
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case kSince:
      case kUntil: {
        const char* name = c == kSince ? "--since" : "--until";
        auto time = utc::ParseUtcTime(value);
        if (!time)
          throw wrong(std::string(name) + " is a UTC date or time (2026-12-23, 2026-12-23T18:30Z), not " +
                      Quoted(value));
        (c == kSince ? since : until) = time;
        break;
      }
      case kDays:
      case kHours: {
        // Both options fill `length`, so a repeated --days is refused as well, whereas a repeated
        // --since simply replaces the earlier one.
        if (length) throw wrong("--days and --hours: give one of them");
        // Count's limits keep the product far from overflow: 100000 days and 2400000 hours are
        // both 8640000000 seconds.
        length = c == kDays ? Count(subcommand, "--days", value, kMostDays) * utc::kSecondsPerDay
                            : Count(subcommand, "--hours", value, kMostHours) * utc::kSecondsPerHour;
        break;
      }
      case kWho: options.request.who = WhoOf(subcommand, value); break;
      case kPlan:
        if (auto problem = PlanOptionProblem(value, PlanFiles::kRefused)) throw wrong(*problem);
        options.request.plan = value;
        break;
      // The cast loses nothing, as kMostTop fits in an int.
      case kTop: options.request.top = static_cast<int>(Count(subcommand, "--top", value, kMostTop)); break;
      // Not checked yet, because a --plan further on may still change which bands are known.
      case kBand: options.request.band = value; break;
      case kCty: options.ctyPath = value; break;
      case kJson: options.format = OutputFormat::kJson; break;
      case kCsv: options.format = OutputFormat::kCsv; break;
      case kStore: store = value; break;
      case kPrometheus: options.prometheusDir = value; break;
      case kMonths: options.months = Count(subcommand, "--months", value, kMostMonths); break;
      case kSpotter:
        // "--spotter=" satisfies getopt with an empty argument, so emptiness has to be caught
        // here.
        if (value.empty()) throw wrong("--spotter needs a call");
        options.spotter = value;
        break;
      case kLast: options.last = Count(subcommand, "--last", value, kMostLast); break;
      case kTz: options.tz = value; break;
      case kFrom: options.from = ContinentOf(subcommand, "--from", value); break;
      case kTo: options.to = ContinentOf(subcommand, "--to", value); break;
      case kHome: options.home = ContinentOf(subcommand, "--home", value); break;
      case kRefresh: options.refresh = Count(subcommand, "--refresh", value, kMostRefresh); break;
      // optind has already moved past the option, so the word before it is the one to quote.
      case ':': throw wrong("option " + Quoted(argv[optind - 1]) + " needs an argument");
      default:
        throw wrong("unknown option " +
                    Quoted(optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1])));
    }
  }
  // getopt_long moves operands behind the options as it goes, so from optind on there are only
  // operands.
  for (int i = optind; i < argc; ++i) options.operands.emplace_back(argv[i]);
  // --until goes with either of them: it fixes the end, and the start or the length then gives the
  // rest.
  if (since && length) throw wrong("--since with --days or --hours: give the start or the length, not both");
  if (options.months && (since || length)) throw wrong("--months with --since, --days or --hours: give one of them");
  const std::int64_t end = until.value_or(environment.now);
  // Without a start or a length the period is the day up to the end. With an end of 1000000 and
  // --hours 2, it starts at 1000000 - 7200 = 992800.
  std::int64_t start = since.value_or(end - length.value_or(utc::kSecondsPerDay));
  // The N calendar months that end with the one holding the period's last
  // second.
  if (options.months) start = utc::AddMonths(end - 1, 1 - *options.months);
  // --until alone does not count, since the start is then still the default.
  options.startGiven = since.has_value() || length.has_value() || options.months.has_value();
  // An equal start and end pass, which gives an empty period.
  if (end < start) throw wrong("the period ends before it starts");
  options.request.period = {start, end};
  if (options.request.band) CheckBand(subcommand, options.request);
  // Comes last, so that a mistake in the options is told before a store is looked for.
  options.store = FindStore(store, StoreUse::kView, environment.variable, environment.systemStore);
  return options;
}

// The fields are asked in a fixed order, so with several set the answer is the first of this list,
// not the first on the command line. --from and --to count as well.
std::optional<std::string> ShowOnlyOption(const ViewOptions& options) {
  if (options.months) return "--months";
  if (options.spotter) return "--spotter";
  if (options.last) return "--last";
  if (options.from) return "--from";
  if (options.to) return "--to";
  return std::nullopt;
}

std::optional<utc::Zone> ZoneOf(const std::string& subcommand, const ViewOptions& options) {
  if (!options.tz) return std::nullopt;
  if (!host::TimeZoneExists(*options.tz)) {
    throw base::CommandLineError{subcommand, "unknown time zone " + Quoted(*options.tz) +
                                                 " (a name of the system's tzdata, such as Europe/Madrid, or local)"};
  }
  // The function in the returned Zone holds no zone of its own: it asks for the offset in the
  // process' current one. Selecting another zone later therefore also changes what an earlier Zone
  // answers.
  host::SelectTimeZone(*options.tz);
  return utc::Zone{*options.tz, [](std::int64_t time) { return std::int64_t{host::UtcOffsetAt(time)}; }};
}

store::Database OpenViewStore(const StoreLocation& store) {
  return store::OpenStore(store.path, store::Access::kRead,
                          store.system ? store::kImportAsDxtallyBringsItUpToDate : store::kImportBringsItUpToDate);
}

CommandEnvironment ProcessEnvironment() {
  // The clock is read once per call, so a caller that keeps the environment also keeps the same
  // default end for its periods.
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // systemStore is not listed and so keeps its default, kSystemStorePath.
  return {host::EnvironmentVariable, now.count()};
}

}  // namespace dxtally::history::commands
