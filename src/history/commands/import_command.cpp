#include "history/commands/import_command.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/commands/command_error.h"
#include "history/commands/import_source.h"
#include "history/commands/report.h"
#include "history/commands/source_options.h"
#include "history/commands/spot_lines.h"
#include "history/commands/store_path.h"
#include "history/commands/stored_spot.h"
#include "history/input/source_list.h"
#include "history/plan/classify.h"
#include "history/plan/plan.h"
#include "history/sources/fields.h"
#include "history/store/open_store.h"
#include "history/store/reclassify.h"
#include "history/store/rollup.h"
#include "history/store/writer.h"
#include "host/console.h"
#include "host/environment.h"
#include "host/process.h"
#include "host/source_file.h"

namespace dxtally::history::commands {
namespace {

struct Options {
  SourceOptions sources;
  std::optional<std::string> store;
  std::int64_t keepDays = store::kDefaultRetentionDays;
  std::optional<std::string> cty;  // the country file of the path counts
};

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  const CommandOption own[] = {
      {"store", true,
       [&options](const char* value) {
         options.store = value;
         return std::optional<std::string>();
       }},
      {"cty", true,
       [&options](const char* value) {
         options.cty = value;
         return std::optional<std::string>();
       }},
      {"keep", true,
       [&options](const char* value) -> std::optional<std::string> {
         if (!sources::TakeInteger(value, options.keepDays) || options.keepDays < 1 || options.keepDays > 100000)
           return "--keep is a number of days from 1 on, not '" + std::string(value) + "'";
         return std::nullopt;
       }},
  };
  return ParseSourceOptions("import", argc, argv, options.sources, own);
}

std::int32_t PlanVersion(const plan::Plan& plan) {
  std::int64_t version = 0;
  if (!sources::TakeInteger(plan.version, version)) throw base::Failure{"the 2026 plan", "its version is not a number"};
  return static_cast<std::int32_t>(version);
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

// Sets the import's path counts up with the country file at `path`; without
// one the import goes on, and says in one line that it makes no path counts.
// Kept spots classified again are counted again. Returns the kept spots
// counted where the path counts begin with this import.
std::int64_t BeginPaths(const store::Database& db, store::Import& import, const std::string& path, cty::CtyTable& table,
                        bool reclassified) {
  store::PlaceCall place;
  if (const auto problem = LoadCty(path, table)) {
    host::WriteConsoleLines(2, FailureLine({path, *problem + "; the path counts were not made"}),
                            host::JournalPriority::kRefusal);
  } else {
    place = [&table](std::string_view call) {
      const auto match = cty::Lookup(table, call);
      return match ? match->continent : std::string_view();
    };
  }
  const std::int64_t counted = store::BeginPathCounts(db, import.paths, std::move(place));
  // Counted just now: by the plan's new classes already.
  if (counted > 0 || !reclassified || !import.paths.place) return counted;
  store::Execute(db, "BEGIN IMMEDIATE");
  try {
    store::RecountKeptPaths(db, import.paths);
    store::Execute(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db.handle.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return 0;
}

int Import(const Options& options) {
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const SourceOptions& sources = options.sources;
  const std::vector<input::GivenSource> given =
      input::ListSources(host::HostNative(), sources.drive, sources.sources, sources.format);
  const std::string path = StorePath(options.store);
  if (!options.store && !host::EnvironmentVariable("DXTALLY_STORE")) MakeStoreDirectory(path);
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
  import.keepDays = options.keepDays;
  cty::CtyTable ctyTable;
  const std::int64_t pathsBegun =
      BeginPaths(db, import, options.cty.value_or(kDefaultCtyPath), ctyTable, reclassified > 0);
  if (pathsBegun > 0)
    notes += std::to_string(pathsBegun) + " kept spots counted by path; the path counts begin with them\n";
  CommentMemo comments;
  const ClassifySpot classify = [&current, &legacy, &comments](const Spot& spot, store::StoredSpot& stored) {
    FillStoredSpot(spot, current, legacy, comments, stored);
  };
  std::int64_t files = 0;
  std::int64_t unchanged = 0;
  std::vector<base::Failure> failures;
  std::int64_t pruned = 0;
  for (const input::GivenSource& source : given) {
    try {
      input::CheckListed(source);
      const SourceReport report = ImportSource(
          db, import, {source.path, source.format, now, sources.date, kFileBatchSpots, options.keepDays}, classify);
      ++files;
      if (report.start == store::Start::kUnchanged) ++unchanged;
      // As the import goes (AddSpot as each new day begins, here for the
      // spots of a source older than the newest before it), so that a
      // backlog of many days never holds more than the window and a day on
      // the way. The once-keys it deletes are remembered for the sources
      // still to come, which may repeat them.
      const bool more = &source != &given.back();
      pruned += store::ApplyRetention(db, options.keepDays, more ? &import : nullptr);
      NoteStart(report, notes);
      for (const std::string& reject : report.firstRejects)
        host::WriteConsoleLines(2, reject + "\n", host::JournalPriority::kRefusal);
    } catch (const base::Failure& error) {
      // A failure of the store ends the import.
      if (error.path == db.path) throw;
      // A source's is named at once, and the other sources are imported all
      // the same; the import is not counted as one that succeeded.
      host::WriteConsoleLines(2, FailureLine(error), host::JournalPriority::kFailure);
      failures.push_back(error);
    }
  }
  pruned += store::ApplyRetention(db, options.keepDays) + import.totals.pruned;
  store::RollUpMonths(db);
  store::GiveBackFreePages(db);
  if (pruned > 0) {
    notes += std::to_string(pruned) + " spots older than the " + std::to_string(options.keepDays) +
             " days kept were removed (their counts stay)\n";
  }
  if (failures.empty()) store::FinishImport(db, import, now);
  host::WriteConsole(1, notes + Summary(import.totals, files, unchanged));
  return failures.empty() ? 0 : kFailure;
}

}  // namespace

int RunImportCommand(int argc, char** argv) {
  Options options;
  if (const std::optional<int> status = ParseOptions(argc, argv, options)) return *status;
  try {
    return Import(options);
  } catch (const base::Failure& error) {
    host::WriteConsoleLines(2, FailureLine(error), host::JournalPriority::kFailure);
  }
  return kFailure;
}

}  // namespace dxtally::history::commands
