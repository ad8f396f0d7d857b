/*
 * Lists the sources given on the command line, reads them one after another and prints their
 * spots, followed by a line of totals. Each spot is classified by the chosen plan, appended to a
 * shared output buffer and written to standard output in blocks; rejects and failures go to
 * standard error, with the buffer flushed first so that both streams keep their order. A source
 * that fails is reported and the next one is read, while a failure of the plan, the listing or
 * standard output ends the run. With --count no spot is formatted and the totals line itself goes
 * to standard output.
 */
#include "history/commands/spots_command.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/commands/command_error.h"
#include "history/commands/plan_option.h"
#include "history/commands/source_options.h"
#include "history/commands/spot_lines.h"
#include "history/input/source_list.h"
#include "history/input/source_read.h"
#include "history/plan/classify.h"
#include "history/plan/plan.h"
#include "host/console.h"
#include "host/process.h"
#include "host/source_file.h"

namespace dxtally::history::commands {
namespace {

// The limit holds for each source on its own; rejects beyond it still enter the totals.
constexpr std::uint64_t kRejectsShown = 10;
// A threshold, not a limit: the buffer is checked after a whole line is appended, so it can pass
// this size by one line.
constexpr std::size_t kOutputBlock = std::size_t{64} * 1024;
// A plan file is a page of text; anything far longer is not one.
constexpr std::size_t kPlanFileLimit = std::size_t{1} << 20;

// --csv and --json set the same field, so the later one on the command line wins.
struct Options {
  SourceOptions sources;
  std::string plan = "2026";
  SpotStyle style = SpotStyle::kTable;
  // --count: no spot lines, the summary line alone, on standard output.
  bool count = false;
};

// Where the lines go: standard output, in blocks.
struct Output {
  std::string pending;
  // Standard output failed: the run ends, whichever source it was reading.
  bool failed = false;

  // `failed` is set before the throw, since a failure here carries the same type as a source's and
  // RunSpotsCommand tells the two apart by this flag.
  void Flush() {
    if (pending.empty()) return;
    if (!host::WriteConsole(1, pending)) {
      failed = true;
      throw base::Failure{"standard output", "cannot be written"};
    }
    pending.clear();
  }
  void Take() {
    if (pending.size() >= kOutputBlock) Flush();
  }
};

struct Totals {
  std::uint64_t spots = 0;
  std::uint64_t rejected = 0;
  std::uint64_t skipped = 0;
};

// The two built-in names are compared first, so a file called "legacy" is not read under that
// plain name.
plan::Plan LoadPlan(const std::string& name) {
  if (name == "2026") return plan::DefaultPlan();
  if (name == "legacy") return plan::LegacyPlan();
  const std::string text = input::ReadWholeSource(host::HostNative(), name, kPlanFileLimit);
  return plan::ParsePlan(text, name);
}

// Reads one source of a known or detected format and prints its spots.
void ReadSource(const input::GivenSource& source, const Options& options, const plan::Plan& plan, std::int64_t now,
                Output& output, Totals& totals) {
  // `now` is the same for all sources of a run, being taken once before the first is opened.
  input::SourceRead read = input::OpenSource({source.path, source.format, now, options.sources.date});
  std::uint64_t shown = 0;
  // A count needs no band: its spots are only counted, by the reader itself.
  std::function<void(Spot&, std::uint64_t)> printSpot;
  // With --count the function stays empty, and the counts come from the reader's state below.
  if (!options.count) {
    printSpot = [&](Spot& spot, std::uint64_t) {
      plan::Classify(plan, spot);
      AppendSpotLine(output.pending, spot, plan, options.style);
      output.Take();
    };
  }
  const input::ReadHooks hooks{
      {printSpot,
       [&](std::uint64_t line, std::string_view reason) {
         // The count goes up with each reject: the tenth sees 9 and is shown, the eleventh sees 10
         // and returns.
         if (shown++ >= kRejectsShown) return;
         const char separator = read.format == SourceFormat::kNodeDatabase ? '@' : ':';
         // The spots read before this reject are written first, so that on a terminal its message
         // follows them.
         output.Flush();
         host::WriteConsole(2, source.path + separator + std::to_string(line) + ": " + std::string(reason) + "\n");
       }},
      nullptr};
  input::ReadSource(read, std::nullopt, hooks);
  if (!read.reader) return;
  // Reached once the source is read to its end: one that throws midway adds nothing here, though
  // lines it already put in the buffer are still printed.
  totals.spots += read.reader->state.counts.spots;
  totals.rejected += read.reader->state.counts.rejected;
  totals.skipped += read.reader->state.counts.skipped;
}

// A status means that the run is over, 0 after --help or 2 for a wrong command line; no value
// means that it goes on.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  const CommandOption own[] = {
      {"plan", true,
       [&options](const char* value) {
         // The value is checked before it is stored, so a refused plan ends the parsing with its
         // message and leaves the default in place.
         if (auto problem = PlanOptionProblem(value, PlanFiles::kTaken)) return problem;
         options.plan = value;
         return std::optional<std::string>();
       }},
      {"csv", false,
       [&options](const char*) {
         options.style = SpotStyle::kCsv;
         return std::optional<std::string>();
       }},
      {"json", false,
       [&options](const char*) {
         options.style = SpotStyle::kJson;
         return std::optional<std::string>();
       }},
      {"count", false,
       [&options](const char*) {
         options.count = true;
         return std::optional<std::string>();
       }},
  };
  return ParseSourceOptions("spots", argc, argv, options.sources, own);
}

void Fail(const std::string& path, const std::string& reason) {
  host::WriteConsoleLines(2, FailureLine({path, reason}), host::JournalPriority::kFailure);
}

}  // namespace

int RunSpotsCommand(int argc, char** argv) {
  Options options;
  if (const std::optional<int> status = ParseOptions(argc, argv, options)) return *status;
  Output output;
  bool failed = false;
  try {
    const plan::Plan plan = LoadPlan(options.plan);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The header waits in the buffer with the lines and is printed even when no source yields a
    // spot.
    if (!options.count) AppendSpotHeader(output.pending, options.style);
    Totals totals;
    const SourceOptions& given = options.sources;
    for (const input::GivenSource& source :
         input::ListSources(host::HostNative(), given.drive, given.sources, given.format)) {
      try {
        // Inside the try, so that a failure of this check costs this source alone.
        input::CheckListed(source);
        ReadSource(source, options, plan, now, output, totals);
      } catch (const base::Failure& error) {
        // Without standard output there is no use in reading on, so this one goes to the outer
        // handler.
        if (output.failed) throw;
        // The other sources are read all the same; the run fails at its end.
        output.Flush();
        Fail(error.path, error.reason);
        failed = true;
      }
    }
    output.Flush();
    const std::string summary = std::to_string(totals.spots) + " spots, " + std::to_string(totals.rejected) +
                                " rejected, " + std::to_string(totals.skipped) + " skipped\n";
    // The totals are the result itself with --count, so a failed write is an error there.
    // Otherwise they go to standard error, which keeps CSV and JSON on standard output free of a
    // line that is neither.
    if (!options.count) {
      host::WriteConsole(2, summary);
    } else if (!host::WriteConsole(1, summary)) {
      throw base::Failure{"standard output", "cannot be written"};
    }
  } catch (const base::Failure& error) {
    // A listing that fails leaves the header still in the buffer; it is written before the failure
    // is named.
    host::WriteConsole(1, output.pending);
    Fail(error.path, error.reason);
    return kFailure;
  }
  // Rejected lines do not change the status; a source that failed does.
  return failed ? kFailure : 0;
}

}  // namespace dxtally::history::commands
