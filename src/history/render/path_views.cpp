/*
 * Renders the paths view, spots from one continent to another by UTC hour and band, as text, JSON
 * and CSV. The text opens with what was selected and what the path counts lack, then gives the
 * pairs table and one hour grid for each path. JSON carries the same gaps as plain members, and
 * CSV flattens all paths into one table with the path named in each record. An unset choice or
 * time becomes words in the text, null in JSON and, for the start of the counts, a blank field in
 * CSV.
 */
#include "history/render/path_views.h"

#include "history/render/csv_views.h"
#include "history/render/view_parts.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

std::string Count(std::uint64_t n) { return std::to_string(n); }

// With from EU, no to and band 15m this gives "EU to any continent, 15m".
std::string Selection(const views::PathsView& view) {
  return view.query.from.value_or("any continent") + " to " + view.query.to.value_or("any continent") +
         (view.band ? ", " + *view.band : std::string());
}

// What the path counts lack of the period counted, in words; empty where
// they hold all of it.
std::string Lacking(const views::PathsView& view) {
  std::string out;
  // This test must come first, as the next branch reads the value of pathsSince. The two lines
  // exclude each other, while the ones on missed spots and the country file can follow either.
  if (!view.pathsSince) {
    out += "- no path counts yet: an import with a country file (--cty FILE) makes them\n";
  } else if (views::CountedPeriod(view.context).since < *view.pathsSince) {
    // The period reaches before the path counts: said even where no spot
    // lies there, as the counts of those hours are not there to say so.
    out += "- the path counts begin " + utc::FormatUtcTime(*view.pathsSince) +
           (view.beforePaths > 0
                ? ": " + Count(view.beforePaths) + " spots of the period before then are not counted by path"
                : std::string()) +
           "\n";
  }
  if (view.missed > 0)
    out += "- " + Count(view.missed) + " spots imported without a country file are not counted by path\n";
  // The country file's problem does not stop the view; the line tells the reader that the first
  // and last hours may hold more than the period asked for.
  if (view.ctyError) out += "- " + *view.ctyError + ": the part hours at the ends are counted whole\n";
  return out;
}

}  // namespace

std::string PathsText(const views::PathsView& view) {
  std::string out = Heading("Spots by path (spotter's continent to DX's), UTC hour and band", view.context);
  out += "Paths: " + Selection(view) + "\n";
  const std::string lacking = Lacking(view);
  if (!lacking.empty()) out += lacking;
  out += "\n";
  // The table sets the paths against each other, so it appears only when there are at least two.
  if (view.paths.size() > 1) {
    out += "Spots by path (from down, to across)\n";
    out += GridText("from", view.pairs, true) + "\n";
  }
  for (const auto& path : view.paths) {
    out += path.from + " to " + path.to + "\n";
    out += GridText("hour", path.grid, false) + "\n";
  }
  return out;
}

std::string PathsJson(const views::PathsView& view) {
  JsonWriter w;
  Begin(w, "paths", view.context);
  // Writes the key even when the value is unset, with null, so a reader finds the same keys in
  // each result.
  auto optional = [&](std::string_view key, const std::optional<std::string>& value) {
    JsonKey(w, key);
    if (value)
      JsonString(w, *value);
    else
      JsonNull(w);
  };
  optional("from", view.query.from);
  optional("to", view.query.to);
  optional("band", view.band);
  // The time is wrapped in an optional because a plain string and nullopt share no type for the
  // conditional.
  optional("paths_since", view.pathsSince ? std::optional(utc::FormatUtcTime(*view.pathsSince)) : std::nullopt);
  Member(w, "before_paths", view.beforePaths);
  Member(w, "missed", view.missed);
  Member(w, "cty_path", view.ctyPath);
  optional("cty_error", view.ctyError);
  JsonKey(w, "pairs");
  // The pairs grid needs its own object, as GridMembers writes "columns" and "total" into
  // whichever object is open.
  JsonBeginObject(w);
  GridMembers(w, "from", "from", view.pairs);
  JsonEndObject(w);
  JsonKey(w, "paths");
  JsonBeginArray(w);
  for (const auto& path : view.paths) {
    JsonBeginObject(w);
    Member(w, "from", path.from);
    Member(w, "to", path.to);
    Member(w, "spots", path.grid.totals.total);
    GridMembers(w, "hours", "hour", path.grid);
    JsonEndObject(w);
  }
  JsonEndArray(w);
  return End(w);
}

std::string PathsCsv(const views::PathsView& view) {
  // The order here must match the order in which the fields are filled below; the counted period's
  // columns come last, where Record puts their values.
  std::vector<std::string> header{"from", "to", "hour"};
  header.insert(header.end(), view.columns.begin(), view.columns.end());
  header.emplace_back("total");
  header.emplace_back("paths_since");
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  // Formatted once and repeated in each record, so that any single line tells from when its path
  // was counted.
  const std::string since = view.pathsSince ? utc::FormatUtcTime(*view.pathsSince) : "";
  for (const auto& path : view.paths) {
    auto add = [&](const views::GridRow& row) {
      std::vector<std::string> fields{path.from, path.to, row.label};
      for (auto n : row.counts) fields.push_back(Count(n));
      fields.push_back(Count(row.total));
      fields.push_back(since);
      out += Record(std::move(fields), view.context);
    };
    for (const auto& row : path.grid.rows) add(row);
    // Each path ends with its own total record, so a sum over the whole file must skip those or it
    // counts spots twice.
    add(path.grid.totals);
  }
  return out;
}

}  // namespace dxtally::history::render
