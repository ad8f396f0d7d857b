#include "history/commands/view_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>

#include "history/utc/utc_time.h"
#include "history/views/plan_order.h"

namespace dxtally::history::commands {
namespace {

enum Option : int {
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
    {nullptr, 0, nullptr, 0},
};

std::optional<std::int64_t> PositiveNumber(std::string_view text, std::int64_t max) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > max) return std::nullopt;
  return value;
}

}  // namespace

std::string StorePath(const std::optional<std::string>& option, const CommandEnvironment& environment) {
  if (option) return *option;
  auto nonEmpty = [&](const char* name) -> const char* {
    const char* value = environment.variable(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  if (const char* store = nonEmpty("DXTALLY_STORE")) return store;
  if (const char* state = nonEmpty("XDG_STATE_HOME")) return std::string(state) + "/dxtally/history.sqlite";
  const char* home = nonEmpty("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/state/dxtally/history.sqlite";
}

std::optional<std::string> ParseViewOptions(int argc, char** argv, const CommandEnvironment& environment,
                                            ViewOptions& options) {
  std::optional<std::int64_t> since;
  std::optional<std::int64_t> until;
  std::optional<std::int64_t> length;
  std::optional<std::string> store;
  bool sawLength = false;
  opterr = 0;
  optind = 0;  // glibc: start afresh, also after an earlier command line
  int c = 0;
  while ((c = getopt_long(argc, argv, ":", kOptions, nullptr)) != -1) {
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case kSince:
      case kUntil: {
        auto time = utc::ParseUtcTime(value);
        if (!time) return "not a UTC date or time: \"" + value + "\" (2026-12-23 or 2026-12-23T18:30Z)";
        (c == kSince ? since : until) = time;
        break;
      }
      case kDays:
      case kHours: {
        if (sawLength) return "--days and --hours: give one of them";
        sawLength = true;
        auto n = PositiveNumber(value, c == kDays ? 100000 : 2400000);
        if (!n)
          return std::string(c == kDays ? "--days" : "--hours") + " needs a whole number above 0: \"" + value + "\"";
        length = *n * (c == kDays ? utc::kSecondsPerDay : utc::kSecondsPerHour);
        break;
      }
      case kWho:
        if (value == "all") {
          options.request.who = views::Who::kAll;
        } else if (value == "people") {
          options.request.who = views::Who::kPeople;
        } else if (value == "skimmers") {
          options.request.who = views::Who::kSkimmers;
        } else {
          return "--who is people, skimmers or all, not \"" + value + "\"";
        }
        break;
      case kPlan:
        if (!views::IsKnownPlan(value)) return "unknown plan \"" + value + "\" (2026 or legacy)";
        options.request.plan = value;
        break;
      case kTop: {
        auto n = PositiveNumber(value, 1000000);
        if (!n) return "--top needs a whole number above 0: \"" + value + "\"";
        options.request.top = static_cast<int>(*n);
        break;
      }
      case kBand: options.request.band = value; break;
      case kCty: options.ctyPath = value; break;
      case kJson: options.format = OutputFormat::kJson; break;
      case kCsv: options.format = OutputFormat::kCsv; break;
      case kStore: store = value; break;
      case kPrometheus: options.prometheusDir = value; break;
      case ':': return std::string(argv[optind - 1]) + " needs a value";
      default:
        return "unknown option \"" +
               std::string(optopt != 0 ? std::string("-") + static_cast<char>(optopt) : std::string(argv[optind - 1])) +
               "\"";
    }
  }
  for (int i = optind; i < argc; ++i) options.operands.emplace_back(argv[i]);
  if (since && length) return "--since with --days or --hours: give the start or the length, not both";
  const std::int64_t end = until.value_or(environment.now);
  const std::int64_t start = since.value_or(end - length.value_or(24 * utc::kSecondsPerHour));
  if (end < start) return "the period ends before it starts";
  options.request.period = {start, end};
  if (options.request.band) {
    const auto bands = views::OrderOf(options.request.plan).bands;
    if (*options.request.band != views::kOutBand &&
        std::find(bands.begin(), bands.end(), *options.request.band) == bands.end()) {
      std::string known;
      for (const auto& b : bands) known += (known.empty() ? "" : ", ") + b;
      return "unknown band \"" + *options.request.band + "\" in plan " + options.request.plan + " (" + known + ", out)";
    }
  }
  options.storePath = StorePath(store, environment);
  return std::nullopt;
}

CommandEnvironment ProcessEnvironment() {
  return {[](const char* name) -> const char* { return std::getenv(name); },
          static_cast<std::int64_t>(std::time(nullptr))};
}

}  // namespace dxtally::history::commands
