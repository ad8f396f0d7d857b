#include "history/commands/export_command.h"

#include "history/commands/command_error.h"
#include "history/commands/replace_file.h"
#include "history/render/prometheus.h"
#include "history/views/views.h"

namespace dxtally::history::commands {
namespace {

std::string ExportMetrics(int argc, char** argv, const CommandEnvironment& environment) {
  const ViewOptions options = ParseViewOptions(argc, argv, environment);
  if (!options.prometheusDir) throw base::CommandLineError{"export", "say where: --prometheus DIR"};
  if (!options.operands.empty())
    throw base::CommandLineError{"export", "unexpected argument " + Quoted(options.operands[0])};
  if (auto option = ShowOnlyOption(options)) throw base::CommandLineError{"export", *option + " is for dxtally show"};
  if (options.refresh) throw base::CommandLineError{"export", "--refresh is for dxtally report"};
  if (options.tz) throw base::CommandLineError{"export", "--tz is for dxtally show and report"};
  if (options.home) throw base::CommandLineError{"export", "--home is for dxtally report"};
  const store::Database db = OpenViewStore(options.store);
  const std::string text = render::PrometheusText(views::ComputeMetrics(db, options.request.plan, environment.now));
  // node_exporter may run as another user.
  ReplaceFile(*options.prometheusDir + "/dxtally.prom", text, 0644);
  return {};
}

}  // namespace

CommandResult Export(int argc, char** argv, const CommandEnvironment& environment) {
  return RunCaught([&] { return ExportMetrics(argc, argv, environment); });
}

int RunExportCommand(int argc, char** argv) { return WriteResult(Export(argc, argv, ProcessEnvironment())); }

}  // namespace dxtally::history::commands
