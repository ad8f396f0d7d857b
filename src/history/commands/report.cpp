#include "history/commands/report.h"

#include "base/text_encoding.h"
#include "history/commands/replace_file.h"
#include "history/commands/view_options.h"
#include "history/input/source_read.h"
#include "history/render/html_page.h"
#include "history/views/paths.h"
#include "history/views/views.h"
#include "history/views/zoned.h"

namespace dxtally::history::commands {

render::PageFigures ComputePageFigures(const store::Database& db, const views::Request& request,
                                       const cty::CtyTable* cty, const std::string& ctyPath,
                                       const std::optional<std::string>& ctyError, std::int64_t now,
                                       const utc::Zone* zone, const std::optional<std::string>& home) {
  render::PageFigures figures;
  figures.madeAt = now;
  figures.bands = views::ComputeBands(db, request);
  figures.hours = zone != nullptr ? views::ComputeZonedHours(db, request, *zone) : views::ComputeHours(db, request);
  figures.days = zone != nullptr ? views::ComputeZonedDays(db, request, *zone) : views::ComputeDays(db, request);
  // The page's top spotters are over every band.
  views::Request everyBand = request;
  everyBand.band.reset();
  figures.spotters = views::ComputeSpotters(db, everyBand);
  figures.dx = views::ComputeDx(db, everyBand);
  figures.continents = views::ComputeContinents(db, everyBand, cty, ctyPath, ctyError);
  // Every path, then those from home: without --home, home is the continent
  // whose spotters made most of the spots (a node's users, and the skimmers
  // it hears first, are mostly near it; a node that takes in a skimmer
  // network's spots from the whole world names its own with --home).
  figures.paths = views::ComputePaths(db, everyBand, {}, cty, ctyPath, ctyError);
  figures.homeChosen = !home;
  if (home) {
    figures.home = *home;
  } else {
    std::uint64_t most = 0;
    const auto& continents = views::PathContinents();
    for (std::size_t row = 0; row + 1 < figures.paths.pairs.rows.size(); ++row) {
      if (figures.paths.pairs.rows[row].total > most) {
        most = figures.paths.pairs.rows[row].total;
        figures.home = continents[row];
      }
    }
  }
  std::erase_if(figures.paths.paths, [&](const views::PathGrid& path) { return path.from != figures.home; });
  figures.paths.query.from = figures.home;
  return figures;
}

std::optional<std::string> LoadCty(const std::string& path, cty::CtyTable& table) {
  // A country file is a few hundred kilobytes; far more is not one.
  constexpr std::size_t kLongestCty = std::size_t{64} << 20;
  std::string text;
  try {
    text = input::ReadWholeSource(host::HostNative(), path, kLongestCty);
  } catch (const base::Failure& error) {
    return error.reason;
  }
  return cty::ParseCty(text, table);
}

void RunReport(const ReportOptions& options, std::int64_t now) {
  const store::Database db = OpenViewStore(options.store);
  if (views::StoreIsEmpty(db))
    throw base::Failure{options.store.path, "the store holds no spots yet (dxtally import adds them)"};
  const std::string ctyPath = options.cty.value_or(kDefaultCtyPath);
  cty::CtyTable table;
  std::optional<std::string> ctyError = LoadCty(ctyPath, table);
  if (ctyError && options.cty) throw base::Failure{ctyPath, *ctyError};
  if (ctyError) ctyError = ctyPath + ": " + *ctyError + " (install hamradio-files, or give --cty FILE)";
  if (options.zone) {
    if (auto problem = views::ZoneProblem(db, options.request, *options.zone))
      throw base::Failure{options.store.path, *problem};
  }
  render::PageFigures figures = ComputePageFigures(db, options.request, ctyError ? nullptr : &table, ctyPath, ctyError,
                                                   now, options.zone ? &*options.zone : nullptr, options.home);
  // The page is UTF-8; a title in another encoding is taken as Latin-1.
  base::AppendUtf8(figures.title, options.title);
  figures.refresh = options.refresh;
  ReplaceFile(options.output, render::RenderHtmlPage(figures));
}

}  // namespace dxtally::history::commands
