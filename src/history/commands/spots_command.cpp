#include "history/commands/spots_command.h"

#include <getopt.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history/commands/command_error.h"
#include "history/commands/input_bytes.h"
#include "history/commands/plan_option.h"
#include "history/commands/source_files.h"
#include "history/commands/source_options.h"
#include "history/commands/spot_lines.h"
#include "history/plan/classify.h"
#include "history/plan/plan.h"
#include "history/sources/detect.h"
#include "history/sources/fields.h"
#include "history/sources/reader.h"
#include "host/console.h"
#include "host/process.h"

namespace dxtally::history::commands {
namespace {

constexpr std::uint64_t kRejectsShown = 10;
constexpr std::size_t kOutputBlock = std::size_t{64} * 1024;
// Detection looks at the first 50 lines, or this many bytes of them.
constexpr std::size_t kDetectionBytes = std::size_t{64} * 1024;

struct Options {
  std::vector<std::string> sources;
  std::optional<std::string> drive;
  std::optional<SourceFormat> format;
  std::string plan = "2026";
  std::int64_t date = kNoTime;
  SpotStyle style = SpotStyle::kTable;
};

// Where the lines go: standard output, in blocks.
struct Output {
  std::string pending;

  void Flush() {
    if (pending.empty()) return;
    if (!host::WriteConsole(1, pending)) throw CommandError{"standard output", "cannot be written"};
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

plan::Plan LoadPlan(const std::string& name) {
  if (name == "2026") return plan::DefaultPlan();
  if (name == "legacy") return plan::LegacyPlan();
  std::string text;
  ReadInputBytes(name, [&text](std::string_view bytes) {
    text.append(bytes);
    return true;
  });
  try {
    return plan::ParsePlan(text);
  } catch (const plan::PlanError& error) {
    throw CommandError{name + ":" + std::to_string(error.line), error.reason};
  }
}

// Reads one source of a known or detected format and prints its spots.
void ReadSource(const std::string& path, std::optional<SourceFormat> format, const Options& options,
                const plan::Plan& plan, std::int64_t now, Output& output, Totals& totals) {
  sources::ReadOptions readOptions;
  readOptions.source = path;
  readOptions.now = now;
  readOptions.firstLineDay = options.date;
  if (path == kStandardInput) {
    if (readOptions.firstLineDay == kNoTime)
      readOptions.firstLineDay = now / sources::kSecondsPerDay * sources::kSecondsPerDay;
  } else {
    readOptions.fileTime = FileTime(path);
  }
  std::uint64_t shown = 0;
  const sources::Sinks sinks{[&](Spot& spot, std::uint64_t) {
                               plan::Classify(plan, spot);
                               AppendSpotLine(output.pending, spot, plan, options.style);
                               output.Take();
                             },
                             [&](std::uint64_t line, std::string_view reason) {
                               if (shown++ >= kRejectsShown) return;
                               const char separator = format == SourceFormat::kNodeDatabase ? '@' : ':';
                               output.Flush();
                               host::WriteConsole(
                                   2, path + separator + std::to_string(line) + ": " + std::string(reason) + "\n");
                             }};
  std::optional<sources::Reader> reader;
  std::string head;
  std::size_t headLines = 0;
  auto start = [&](std::string_view bytes) {
    if (!format) format = sources::DetectFormat(bytes);
    if (!format) throw CommandError{path, std::string(sources::kDetectionExpectation)};
    reader = sources::StartReader(*format, readOptions);
    sources::Feed(*reader, bytes, sinks);
  };
  ReadInputBytes(path, [&](std::string_view bytes) {
    if (reader) {
      sources::Feed(*reader, bytes, sinks);
      return true;
    }
    head.append(bytes);
    for (const char c : bytes) headLines += c == '\n' ? 1 : 0;
    if (format || headLines >= static_cast<std::size_t>(sources::kDetectionLines) || head.size() >= kDetectionBytes) {
      start(head);
      head.clear();
    }
    return true;
  });
  if (!reader) {
    if (head.empty() && !format) return;  // an empty file holds no spots
    start(head);
  }
  sources::Finish(*reader, sinks);
  totals.spots += reader->state.counts.spots;
  totals.rejected += reader->state.counts.rejected;
  totals.skipped += reader->state.counts.skipped;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
  enum : int { kFormat = 256, kPlan, kDate, kCsv, kJson };
  static constexpr option kOptions[] = {
      {"drive", required_argument, nullptr, 'C'},
      {"format", required_argument, nullptr, kFormat},
      {"plan", required_argument, nullptr, kPlan},
      {"date", required_argument, nullptr, kDate},
      {"csv", no_argument, nullptr, kCsv},
      {"json", no_argument, nullptr, kJson},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  optind = 1;
  for (int option = 0; (option = getopt_long(argc, argv, ":C:", kOptions, nullptr)) != -1;) {
    switch (option) {
      case 'C': options.drive = optarg; break;
      case kFormat:
        options.format = SourceFormatOfName(optarg);
        if (!options.format)
          return UsageError("spots", "--format is dxspider, telnet or rbn, not '" + std::string(optarg) + "'");
        break;
      case kPlan:
        if (auto problem = PlanOptionProblem(optarg, PlanFiles::kTaken)) return UsageError("spots", *problem);
        options.plan = optarg;
        break;
      case kDate:
        options.date = UtcDayOfText(optarg);
        if (options.date == kNoTime)
          return UsageError("spots", "--date is YYYY-MM-DD, not '" + std::string(optarg) + "'");
        break;
      case kCsv: options.style = SpotStyle::kCsv; break;
      case kJson: options.style = SpotStyle::kJson; break;
      case ':': return UsageError("spots", "option '" + std::string(argv[optind - 1]) + "' needs an argument");
      default: return UsageError("spots", "unknown option '" + std::string(argv[optind - 1]) + "'");
    }
  }
  for (int i = optind; i < argc; ++i) options.sources.emplace_back(argv[i]);
  if (options.sources.empty() && !options.drive) return UsageError("spots", "no SOURCE given");
  return std::nullopt;
}

}  // namespace

int RunSpotsCommand(int argc, char** argv) {
  Options options;
  if (const std::optional<int> status = ParseOptions(argc, argv, options)) return *status;
  Output output;
  try {
    const plan::Plan plan = LoadPlan(options.plan);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    AppendSpotHeader(output.pending, options.style);
    Totals totals;
    if (options.drive) {
      ReadSource(NodeDatabasePath(*options.drive), SourceFormat::kNodeDatabase, options, plan, now, output, totals);
    }
    for (const std::string& source : options.sources) {
      std::error_code error;
      if (source != kStandardInput && std::filesystem::is_directory(source, error)) {
        for (const std::string& file : SpotsTreeFiles(source)) {
          ReadSource(file, SourceFormat::kDxSpider, options, plan, now, output, totals);
        }
      } else {
        ReadSource(source, options.format, options, plan, now, output, totals);
      }
    }
    output.Flush();
    host::WriteConsole(2, std::to_string(totals.spots) + " spots, " + std::to_string(totals.rejected) + " rejected, " +
                              std::to_string(totals.skipped) + " skipped\n");
  } catch (const CommandError& error) {
    host::WriteConsole(1, output.pending);
    host::WriteConsoleLines(2, "dxtally: " + error.path + ": " + error.reason + "\n", host::JournalPriority::kFailure);
    return kFailure;
  }
  return 0;
}

}  // namespace dxtally::history::commands
