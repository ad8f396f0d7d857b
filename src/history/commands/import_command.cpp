#include "history/commands/import_command.h"

#include <getopt.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history/commands/command_error.h"
#include "history/commands/import_source.h"
#include "history/commands/input_bytes.h"
#include "history/commands/source_files.h"
#include "history/commands/source_options.h"
#include "history/commands/spot_lines.h"
#include "history/commands/store_path.h"
#include "history/commands/stored_spot.h"
#include "history/plan/classify.h"
#include "history/plan/plan.h"
#include "history/sources/fields.h"
#include "history/store/open_store.h"
#include "history/store/reclassify.h"
#include "history/store/rollup.h"
#include "history/store/writer.h"
#include "host/console.h"
#include "host/process.h"

namespace dxtally::history::commands {
namespace {

struct Options {
  std::vector<std::string> sources;
  std::optional<std::string> drive;
  std::optional<std::string> store;
  std::optional<SourceFormat> format;
  std::int64_t keepDays = store::kDefaultRetentionDays;
  std::int64_t date = kNoTime;
};

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  enum : int { kFormat = 256, kStore, kKeep, kDate };
  static constexpr option kOptions[] = {
      {"drive", required_argument, nullptr, 'C'},    {"format", required_argument, nullptr, kFormat},
      {"store", required_argument, nullptr, kStore}, {"keep", required_argument, nullptr, kKeep},
      {"date", required_argument, nullptr, kDate},   {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  optind = 1;
  for (int option = 0; (option = getopt_long(argc, argv, ":C:", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'C': options.drive = optarg; break;
      case kFormat:
        options.format = SourceFormatOfName(optarg);
        if (!options.format)
          return UsageError("import", "--format is dxspider, telnet or rbn, not '" + std::string(optarg) + "'");
        break;
      case kStore: options.store = optarg; break;
      case kKeep:
        if (!sources::TakeInteger(optarg, options.keepDays) || options.keepDays < 1 || options.keepDays > 100000)
          return UsageError("import", "--keep is a number of days from 1 on, not '" + std::string(optarg) + "'");
        break;
      case kDate:
        options.date = UtcDayOfText(optarg);
        if (options.date == kNoTime)
          return UsageError("import", "--date is YYYY-MM-DD, not '" + std::string(optarg) + "'");
        break;
      case ':': return UsageError("import", "option '" + std::string(argv[optind - 1]) + "' needs an argument");
      default: return UsageError("import", "unknown option '" + std::string(argv[optind - 1]) + "'");
    }
  }
  for (int i = optind; i < argc; ++i) options.sources.emplace_back(argv[i]);
  if (options.sources.empty() && !options.drive) return UsageError("import", "no SOURCE given");
  return std::nullopt;
}

std::int32_t PlanVersion(const plan::Plan& plan) {
  std::int64_t version = 0;
  if (!sources::TakeInteger(plan.version, version)) throw CommandError{"the 2026 plan", "its version is not a number"};
  return static_cast<std::int32_t>(version);
}

// A source given on the command line, and the files it stands for.
struct Given {
  std::string path;
  std::optional<SourceFormat> format;
};

std::vector<Given> Sources(const Options& options) {
  std::vector<Given> given;
  if (options.drive) given.push_back({NodeDatabasePath(*options.drive), SourceFormat::kNodeDatabase});
  for (const std::string& source : options.sources) {
    std::error_code error;
    if (source != kStandardInput && std::filesystem::is_directory(source, error)) {
      for (std::string& file : SpotsTreeFiles(source)) given.push_back({std::move(file), SourceFormat::kDxSpider});
    } else {
      given.push_back({source, options.format});
    }
  }
  return given;
}

// What the summary says of a source beyond its counts.
void NoteStart(const SourceReport& report, std::string& notes) {
  if (report.start == store::Start::kRewritten) {
    notes +=
        report.path + ": other first bytes than at the last import (a new file under that name); read from its start\n";
  } else if (report.notedAgain) {
    notes += report.path + ": shorter than its noted end or rewritten; noted again at its end, nothing added\n";
  } else if (report.start == store::Start::kNoted) {
    notes += report.path + ": noted at its end; the records added after it are imported from now on\n";
  }
}

std::string Summary(const store::ImportTotals& totals, std::int64_t files, std::int64_t unchanged) {
  return std::to_string(files) + (files == 1 ? " file read" : " files read") +
         (unchanged > 0 ? " (" + std::to_string(unchanged) + " unchanged)" : "") + ", " +
         std::to_string(totals.spotsAdded) + " spots added, " + std::to_string(totals.duplicates) + " duplicates, " +
         std::to_string(totals.rejected) + " lines rejected, " + std::to_string(totals.skipped) + " skipped\n";
}

int Import(const Options& options) {
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::vector<Given> given = Sources(options);
  const std::string path = StorePath(options.store);
  if (!options.store && std::getenv("DXTALLY_STORE") == nullptr) MakeStoreDirectory(path);
  const plan::Plan& current = plan::DefaultPlan();
  const plan::Plan& legacy = plan::LegacyPlan();
  const std::int32_t version = PlanVersion(current);
  const store::Database db = store::OpenStore(path, store::Access::kWrite);
  std::string notes;
  const std::int64_t reclassified = store::UsePlanVersion(db, version, [&current](const store::StoredSpot& stored) {
    Spot spot = SpotOf(stored);
    plan::Classify(current, spot);
    return store::PlanClass{std::string(plan::BandName(current, spot.band)), std::string(plan::ModeName(spot.mode)),
                            spot.skimmer};
  });
  if (reclassified > 0) {
    notes += std::to_string(reclassified) + " kept spots classified again by version " + current.version +
             " of the 2026 plan\n";
  }
  store::Import import = store::BeginImport(db, version, now);
  const ClassifySpot classify = [&current, &legacy](const Spot& spot) { return StoredSpotOf(spot, current, legacy); };
  std::int64_t files = 0;
  std::int64_t unchanged = 0;
  std::optional<CommandError> failure;
  for (const Given& source : given) {
    try {
      const SourceReport report = ImportSource(
          db, import, {source.path, source.format, now, options.date, kFileBatchSpots, options.keepDays}, classify);
      ++files;
      if (report.start == store::Start::kUnchanged) ++unchanged;
      NoteStart(report, notes);
      for (const std::string& reject : report.firstRejects)
        host::WriteConsoleLines(2, reject + "\n", host::JournalPriority::kRefusal);
    } catch (const CommandError& error) {
      // What the sources before it added stays; the import is not counted
      // as one that succeeded.
      failure = error;
      break;
    }
  }
  const std::int64_t pruned = store::ApplyRetention(db, options.keepDays);
  store::RollUpMonths(db);
  if (pruned > 0) {
    notes += std::to_string(pruned) + " spots older than the " + std::to_string(options.keepDays) +
             " days kept were removed (their counts stay)\n";
  }
  if (!failure) store::FinishImport(db, import, now);
  host::WriteConsole(1, notes + Summary(import.totals, files, unchanged));
  if (failure) throw CommandError{failure->path, failure->reason};
  return 0;
}

}  // namespace

int RunImportCommand(int argc, char** argv) {
  Options options;
  if (const std::optional<int> status = ParseOptions(argc, argv, options)) return *status;
  try {
    return Import(options);
  } catch (const CommandError& error) {
    host::WriteConsoleLines(2, "dxtally: " + error.path + ": " + error.reason + "\n", host::JournalPriority::kFailure);
  } catch (const store::StoreError& error) {
    host::WriteConsoleLines(2, "dxtally: " + error.path + ": " + error.what() + "\n", host::JournalPriority::kFailure);
  }
  return kFailure;
}

}  // namespace dxtally::history::commands
