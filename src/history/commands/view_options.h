#pragma once

// The options that the history's views share (`show`, `export`, and the
// report that draws them): the store, the period, whose spots, the plan, the
// format.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/commands/store_path.h"
#include "history/store/database.h"
#include "history/utc/local_time.h"
#include "history/views/request.h"

namespace dxtally::history::commands {

// What a command may read of the world, so that tests give it their own.
struct CommandEnvironment {
  VariableLookup variable;
  std::int64_t now = 0;  // UTC seconds
  std::string systemStore = kSystemStorePath;
};

enum class OutputFormat : std::uint8_t { kText, kJson, kCsv };

struct ViewOptions {
  views::Request request;
  StoreLocation store;
  std::optional<std::string> ctyPath;  // --cty
  OutputFormat format = OutputFormat::kText;
  std::optional<std::string> prometheusDir;  // --prometheus (export)
  // --since, --days, --hours or --months: the period's start was asked for.
  bool startGiven = false;
  std::optional<std::int64_t> months;   // --months (the months view)
  std::optional<std::string> spotter;   // --spotter CALL (the call view)
  std::optional<std::int64_t> last;     // --last N (the call view)
  std::optional<std::int64_t> refresh;  // --refresh SECONDS (report)
  std::optional<std::string> tz;        // --tz ZONE (hours and days)
  std::optional<std::string> from;      // --from CONTINENT (the paths view)
  std::optional<std::string> to;        // --to CONTINENT (the paths view)
  std::optional<std::string> home;      // --home CONTINENT (report)
  std::vector<std::string> operands;
};

// The longest periods and lists a view takes.
inline constexpr std::int64_t kMostDays = 100000;
inline constexpr std::int64_t kMostHours = 2400000;
inline constexpr std::int64_t kMostTop = 1000000;
inline constexpr std::int64_t kMostMonths = 3000;
inline constexpr std::int64_t kMostLast = 100000;
inline constexpr std::int64_t kMostRefresh = 86400;

// Reads the command line (argv[0] is the subcommand's name). Throws
// base::CommandLineError for what is wrong with it.
ViewOptions ParseViewOptions(int argc, char** argv, const CommandEnvironment& environment);

// The first option given that only `show` takes (--months, --spotter,
// --last), for the commands that refuse it.
std::optional<std::string> ShowOnlyOption(const ViewOptions& options);

// The zone of --tz, made the process' own; empty for UTC (no --tz). Throws
// base::CommandLineError for a zone the system does not have.
std::optional<utc::Zone> ZoneOf(const std::string& subcommand, const ViewOptions& options);

// Opens the view's store to read: never made nor migrated here. Throws
// base::Failure.
store::Database OpenViewStore(const StoreLocation& store);

// The process' own environment and clock.
CommandEnvironment ProcessEnvironment();

}  // namespace dxtally::history::commands
