/*
 * Renders the months view as a text table, as JSON and as CSV. All three walk the grid's rows
 * together with view.changes, where entry r must belong to row r. The text leaves out columns
 * without spots and explains missing comparisons under the table, while JSON and CSV keep each
 * column, so their shape does not hang on which bands had spots. The total row is never compared
 * with a year before.
 */
#include "history/render/month_views.h"

#include "history/render/csv_views.h"
#include "history/render/describe.h"
#include "history/render/text_table.h"
#include "history/render/view_parts.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::render {
namespace {

std::string Count(std::uint64_t n) { return std::to_string(n); }

}  // namespace

std::string MonthsText(const views::MonthsView& view) {
  std::string out = Heading("Spots by UTC month and band", view.context);
  // Indexes of the columns whose total is not zero. The header, the month rows and the total row
  // all go through this one list, which keeps their cells aligned.
  std::vector<std::size_t> used;
  for (std::size_t i = 0; i < view.grid.columns.size(); ++i)
    if (view.grid.totals.counts[i] != 0) used.push_back(i);
  TextRow header{"month"};
  for (auto i : used) header.push_back(view.grid.columns[i]);
  for (const char* column : {"total", "year before", "change", "%"}) header.emplace_back(column);
  std::vector<TextRow> rows;
  bool anyUncompared = false;
  for (std::size_t r = 0; r < view.grid.rows.size(); ++r) {
    const auto& row = view.grid.rows[r];
    const auto& change = view.changes[r];
    TextRow cells{row.label};
    for (auto i : used) cells.push_back(Count(row.counts[i]));
    cells.push_back(Count(row.total));
    // A month is compared only where the counts reach back to its year before. Otherwise three
    // dashes fill the cells, and the flag brings in the note that explains them.
    if (change.compared) {
      cells.push_back(Count(change.change.before));
      cells.push_back(SignedText(change.change.delta));
      cells.push_back(PercentText(change.change, row.total));
    } else {
      anyUncompared = true;
      cells.insert(cells.end(), {"-", "-", "-"});
    }
    rows.push_back(std::move(cells));
  }
  TextRow total{"total"};
  for (auto i : used) total.push_back(Count(view.grid.totals.counts[i]));
  total.push_back(Count(view.grid.totals.total));
  // Blank cells for the year before, the change and the percentage, so that the total row is as
  // long as the header.
  total.insert(total.end(), {"", "", ""});
  rows.push_back(std::move(total));
  out += TextTable(header, rows);
  out += "\nEach month against the same part of the same month a year before.\n";
  if (anyUncompared) {
    // The start of the counts may be unknown even when a month went uncompared; the sentence then
    // names the first import instead of a time.
    out += "- the counts do not reach back a year: they begin " +
           (view.countsSince ? utc::FormatUtcTime(*view.countsSince) : std::string("with the first import")) + "\n";
  }
  return out;
}

std::string MonthsJson(const views::MonthsView& view) {
  JsonWriter w;
  Begin(w, "months", view.context);
  JsonKey(w, "counts_since");
  if (view.countsSince)
    JsonString(w, utc::FormatUtcTime(*view.countsSince));
  else
    JsonNull(w);
  Strings(w, "columns", view.grid.columns);
  JsonKey(w, "months");
  JsonBeginArray(w);
  for (std::size_t r = 0; r < view.grid.rows.size(); ++r) {
    const auto& change = view.changes[r];
    // Row leaves the month's object open, and year_before goes into it before it is closed below.
    Row(w, "month", view.grid.columns, view.grid.rows[r]);
    JsonKey(w, "year_before");
    // Null stands for a month that could not be compared, which differs from an object with before
    // 0, where the year before was counted and had no spots.
    if (!change.compared) {
      JsonNull(w);
    } else {
      JsonBeginObject(w);
      PeriodMember(w, "period", change.yearBefore);
      ChangeMembers(w, change.change, view.grid.rows[r].total);
      JsonEndObject(w);
    }
    JsonEndObject(w);
  }
  JsonEndArray(w);
  JsonKey(w, "total");
  Row(w, "month", view.grid.columns, view.grid.totals);
  JsonEndObject(w);
  return End(w);
}

std::string MonthsCsv(const views::MonthsView& view) {
  std::vector<std::string> header{"month"};
  header.insert(header.end(), view.grid.columns.begin(), view.grid.columns.end());
  for (const char* column : {"total", "year_before", "change", "change_percent"}) header.emplace_back(column);
  AddCountedHeader(header);
  std::string out = CsvRecord(header);
  // Writes one record. The pointer is null for the total row, which then gets the same three blank
  // fields as a month that was not compared, so each record matches the header.
  auto add = [&](const views::GridRow& row, const views::MonthChange* change) {
    std::vector<std::string> fields{row.label};
    for (auto n : row.counts) fields.push_back(Count(n));
    fields.push_back(Count(row.total));
    if (change != nullptr && change->compared) {
      fields.push_back(Count(change->change.before));
      fields.push_back(std::to_string(change->change.delta));
      // Without a percentage, a month with spots says "new" and a month with none stays blank.
      fields.push_back(change->change.percent ? Number(*change->change.percent) : (row.total > 0 ? "new" : ""));
    } else {
      fields.insert(fields.end(), {"", "", ""});
    }
    out += Record(std::move(fields), view.context);
  };
  for (std::size_t r = 0; r < view.grid.rows.size(); ++r) add(view.grid.rows[r], &view.changes[r]);
  // The total comes last, with no change to show.
  add(view.grid.totals, nullptr);
  return out;
}

}  // namespace dxtally::history::render
