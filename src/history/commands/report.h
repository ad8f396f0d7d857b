#pragma once

// `dxtally report -o FILE.html`: the page of the history for a period.

#include <cstdint>
#include <optional>
#include <string>

#include "history/commands/store_path.h"
#include "history/cty/cty.h"
#include "history/render/html_figures.h"
#include "history/store/database.h"
#include "history/utc/local_time.h"
#include "history/views/tally.h"

namespace dxtally::history::commands {

// Where Debian's hamradio-files puts the country file.
inline constexpr const char* kDefaultCtyPath = "/usr/share/hamradio-files/cty.dat";

struct ReportOptions {
  // The period, plan and whose spots; the top lists' length.
  views::Request request;
  StoreLocation store;
  // The country file asked for, else kDefaultCtyPath.
  std::optional<std::string> cty;
  std::string output;
  // The node's name, as the page's title (--title); empty for the default.
  std::string title;
  // --refresh: the seconds after which a browser reloads the page.
  std::optional<std::int64_t> refresh;
  // --tz: the zone of the hours and days; empty for UTC.
  std::optional<utc::Zone> zone;
  // --home: the node's own continent, whose paths the page draws; else the
  // continent whose spotters made most of the period's spots.
  std::optional<std::string> home;
};

// Every view of the page over the store, made at now (UTC seconds); cty is
// the parsed country file or null, and then ctyError says why.
render::PageFigures ComputePageFigures(const store::Database& db, const views::Request& request,
                                       const cty::CtyTable* cty, const std::string& ctyPath,
                                       const std::optional<std::string>& ctyError, std::int64_t now,
                                       const utc::Zone* zone = nullptr,
                                       const std::optional<std::string>& home = std::nullopt);

// Reads the country file at path into table; returns why where it cannot.
std::optional<std::string> LoadCty(const std::string& path, cty::CtyTable& table);

// Opens the store for reading, computes the page and writes it into place at
// options.output. A country file that was asked for must be read; the
// default one may be missing, and the page says so. Throws base::Failure
// (also for a store that holds no spots yet, or a page that cannot be
// written); the page is then left as it was.
void RunReport(const ReportOptions& options, std::int64_t now);

}  // namespace dxtally::history::commands
