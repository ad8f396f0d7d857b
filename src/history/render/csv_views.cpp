/*
 * Writes each counted view as CSV for other programs to read. Each function builds its header,
 * then sends every row through Record, which appends the counted period and leaves the quoting and
 * the line end to CsvRecord. A header therefore has to end with AddCountedHeader just as its rows
 * go through Record, or the columns no longer line up.
 */
#include "history/render/csv_views.h"

#include <charconv>

#include "history/render/view_parts.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {
// std::to_chars gives the shortest text that reads back as the same double and ignores the locale,
// so the decimal sign is always a point: 0.375 stays 0.375. It writes no terminating null, hence
// the string ends at result.ptr.
std::string Number(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

std::string Count(std::uint64_t n) { return std::to_string(n); }

std::string GridCsv(std::string_view corner, const views::Grid& grid, const views::ViewContext& context) {
  std::vector<std::string> header{std::string(corner)};
  header.insert(header.end(), grid.columns.begin(), grid.columns.end());
  header.emplace_back("total");
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  auto add = [&](const views::GridRow& row) {
    std::vector<std::string> fields{row.label};
    for (auto n : row.counts) fields.push_back(Count(n));
    fields.push_back(Count(row.total));
    out += Record(std::move(fields), context);
  };
  for (const auto& row : grid.rows) add(row);
  // The totals go out as a last row like the others, so whoever sums a column has to leave that
  // row out.
  add(grid.totals);
  return out;
}

// A space between labels keeps a list in one field without a comma: 20m and 40m become 20m 40m.
std::string Join(const std::vector<std::string>& labels) {
  std::string text;
  for (const auto& label : labels) text += (text.empty() ? "" : " ") + label;
  return text;
}

}  // namespace

// Every record ends with the period the view counted, which is wider than
// the one asked for where its ends lie before the kept spots.
void AddCountedHeader(std::vector<std::string>& header) {
  header.emplace_back("counted_since");
  header.emplace_back("counted_until");
}
// Takes the fields by value, as it appends the two ends of the period, in the order in which
// AddCountedHeader names them.
std::string Record(std::vector<std::string> fields, const views::ViewContext& context) {
  const views::Period counted = views::CountedPeriod(context);
  fields.push_back(utc::FormatUtcTime(counted.since));
  fields.push_back(utc::FormatUtcTime(counted.until));
  return CsvRecord(fields);
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& f = fields[i];
    // A field with none of these characters goes out bare, an empty one as nothing between its
    // commas.
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      // A quote is written twice inside a quoted field, so 5" mast becomes "5"" mast".
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out + "\r\n";
}

std::string BandsCsv(const views::BandsView& view) {
  std::vector<std::string> header{"band"};
  header.insert(header.end(), view.grid.columns.begin(), view.grid.columns.end());
  for (const char* column : {"total", "before", "change", "change_percent"}) header.emplace_back(column);
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  auto add = [&](const views::GridRow& row, const views::Change& change) {
    std::vector<std::string> fields{row.label};
    for (auto n : row.counts) fields.push_back(Count(n));
    fields.push_back(Count(row.total));
    fields.push_back(Count(change.before));
    // The delta can be negative, so it does not go through Count, whose unsigned parameter would
    // turn -1 into a huge number.
    fields.push_back(std::to_string(change.delta));
    // No percentage means there is nothing to compare with: the field is then new where there are
    // spots now and empty where there are none. A percentage is written without a sign for per
    // cent.
    fields.push_back(change.percent ? Number(*change.percent) : (row.total > 0 ? "new" : ""));
    out += Record(std::move(fields), view.context);
  };
  // changes is read by the index of the row, so it needs one entry for each row, in the same
  // order.
  for (std::size_t i = 0; i < view.grid.rows.size(); ++i) add(view.grid.rows[i], view.changes[i]);
  add(view.grid.totals, view.totalChange);
  return out;
}

std::string HoursCsv(const views::HoursView& view) { return GridCsv("hour", view.grid, view.context); }
std::string DaysCsv(const views::DaysView& view) { return GridCsv("day", view.grid, view.context); }

std::string SpottersCsv(const views::SpottersView& view) {
  std::vector<std::string> header{"rank", "spotter", "spots", "share", "kind"};
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  for (const auto& row : view.rows)
    out += Record(
        {std::to_string(row.rank), row.call, Count(row.spots), Number(row.share), row.skimmer ? "skimmer" : "person"},
        view.context);
  return out;
}

std::string DxCsv(const views::DxView& view) {
  std::vector<std::string> header{"rank", "dx", "spots", "share", "bands", "modes"};
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  for (const auto& row : view.rows)
    out += Record(
        {std::to_string(row.rank), row.call, Count(row.spots), Number(row.share), Join(row.bands), Join(row.modes)},
        view.context);
  return out;
}

std::string ContinentsCsv(const views::ContinentsView& view) {
  // One header for the three tables: a grid row fills the continent and the
  // band columns, an entity row the rank, name, prefix, continent and dxcc.
  std::vector<std::string> header{"table", "rank", "name", "prefix", "continent", "dxcc"};
  // The band columns are named from the dx grid alone but also head the spotters' grid, so both
  // grids need the same columns in the same order.
  header.insert(header.end(), view.dx.columns.begin(), view.dx.columns.end());
  header.emplace_back("spots");
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  auto addGrid = [&](std::string_view table, const views::Grid& grid) {
    auto add = [&](const views::GridRow& row) {
      // Six fields stand before the bands, and the row's label, a continent, goes in the fifth.
      std::vector<std::string> fields{std::string(table), "", "", "", row.label, ""};
      for (auto n : row.counts) fields.push_back(Count(n));
      fields.push_back(Count(row.total));
      out += Record(std::move(fields), view.context);
    };
    for (const auto& row : grid.rows) add(row);
    add(grid.totals);
  };
  addGrid("spotter_continents", view.spotters);
  addGrid("dx_continents", view.dx);
  for (const auto& row : view.entities) {
    std::vector<std::string> fields{"entities",    std::to_string(row.rank), row.name, row.prefix,
                                    row.continent, row.dxcc ? "yes" : "no"};
    // Adds an empty field for each band, so that the count lands under spots: with 3 bands the 6
    // fields grow to 9.
    fields.resize(fields.size() + view.dx.columns.size());
    fields.push_back(Count(row.spots));
    out += Record(std::move(fields), view.context);
  }
  return out;
}

}  // namespace dxtally::history::render
