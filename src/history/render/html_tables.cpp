/*
 * Builds tables and legends as strings of HTML, with no state between calls. Figures go through
 * Cell, mostly by way of CountCell and ShareCell, which puts the plain number beside the text for
 * people. The rankings open with TableStart, add their rows or the one from NoRows, and close the
 * tags themselves; GridTable builds its own frame, since its heads come from the grid.
 */
#include "history/render/html_tables.h"

#include <cstdio>

#include "history/render/html_text.h"
#include "history/render/svg_axis.h"
#include "history/render/svg_heatmap.h"

namespace dxtally::history::render {
namespace {

// Only the key is escaped here. The value must be a plain number, and the text must already be fit
// for HTML, so callers pass keys raw and escape words first.
std::string Cell(const std::string& key, const std::string& value, const std::string& text) {
  return "<td data-key='" + EscapeHtml(key) + "' data-value='" + value + "'>" + text + "</td>";
}

std::string CountCell(const std::string& key, std::uint64_t count) {
  return Cell(key, std::to_string(count), GroupedCount(count));
}

// A share as a fraction with six significant digits, and as per cent.
std::string ShareCell(const std::string& key, double share) {
  // Six significant digits take 13 characters at most, sign and exponent included, so 32 are
  // ample. A share of 0.625 gives that value and the text for 62.5 per cent; a third gives
  // 0.333333.
  char value[32];
  std::snprintf(value, sizeof value, "%.6g", share);
  return Cell(key, value, EscapeHtml(PercentText(100.0 * share)));
}

// Leaves the div, the table and its body open, so the caller has to end with the three closing
// tags. The class names go in unescaped and must be plain words.
std::string TableStart(std::string_view caption, std::string_view classes,
                       std::initializer_list<std::string_view> heads) {
  std::string html = "<div class='scroll'><table";
  if (!classes.empty()) html += " class='" + std::string(classes) + "'";
  html += "><caption>" + EscapeHtml(caption) + "</caption><thead><tr>";
  for (const std::string_view head : heads) html += "<th scope='col'>" + EscapeHtml(head) + "</th>";
  return html + "</tr></thead><tbody>";
}

// The number of columns must match the heads given to TableStart, or the row does not span the
// table.
std::string NoRows(std::size_t columns) {
  return "<tr><td class='empty' colspan='" + std::to_string(columns) + "'>no spots</td></tr>";
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : " ") + item;
  return joined;
}

}  // namespace

std::string GridTable(const views::Grid& grid, std::string_view caption, std::string_view corner, std::string_view key,
                      const std::vector<views::Change>* changes) {
  // Changes are matched to rows by position, so a list of another length cannot be trusted to fit
  // and the column is left out whole.
  const bool withChanges = changes != nullptr && changes->size() == grid.rows.size();
  const std::string prefix = std::string(key) + "/";
  std::string html = "<div class='scroll'><table><caption>" + EscapeHtml(caption) +
                     "</caption><thead><tr><th scope='col'>" + EscapeHtml(corner) + "</th>";
  for (const auto& column : grid.columns) html += "<th scope='col'>" + EscapeHtml(column) + "</th>";
  html += "<th scope='col'>total</th>";
  if (withChanges) html += "<th scope='col'>change</th>";
  html += "</tr></thead><tbody>";
  // Serves body and footer alike. The ROW part of a key is the line's own label, so the footer's
  // keys read key/total/... only because the totals are labelled "total". The total is printed as
  // given, since it may hold spots that no column counts.
  const auto row = [&](const views::GridRow& line, const views::Change* change) {
    std::string tr = "<tr><th scope='row'>" + EscapeHtml(line.label) + "</th>";
    for (std::size_t c = 0; c < grid.columns.size(); ++c) {
      tr += CountCell(prefix + line.label + "/" + grid.columns[c], c < line.counts.size() ? line.counts[c] : 0);
    }
    tr += CountCell(prefix + line.label + "/total", line.total);
    if (change != nullptr) {
      // The value is the bare difference while the text also weighs it against the count before: 4
      // spots after 0 give the value 4 and the text "new".
      tr += Cell(prefix + line.label + "/change", std::to_string(change->delta),
                 EscapeHtml(ChangeText(line.total, change->before)));
    } else if (withChanges) {
      // The totals have no change here, but need a cell to keep the footer as wide as the head.
      tr += "<td></td>";
    }
    return tr + "</tr>";
  };
  for (std::size_t r = 0; r < grid.rows.size(); ++r) {
    html += row(grid.rows[r], withChanges ? &(*changes)[r] : nullptr);
  }
  return html + "</tbody><tfoot>" + row(grid.totals, nullptr) + "</tfoot></table></div>";
}

std::string SpottersTable(const views::SpottersView& view) {
  std::string html = TableStart("Top spotters", "ranking", {"#", "call", "spots", "share", "kind"});
  for (const views::SpotterRow& row : view.rows) {
    // The call is escaped for the visible cell but passed raw in the keys, which Cell escapes;
    // doing both would turn & into &amp;amp;.
    html += "<tr><td>" + std::to_string(row.rank) + "</td><th scope='row' class='call'>" + EscapeHtml(row.call) +
            "</th>" + CountCell("spotters/" + row.call + "/spots", row.spots) +
            ShareCell("spotters/" + row.call + "/share", row.share) + "<td class='detail'>" +
            (row.skimmer ? "skimmer" : "person") + "</td></tr>";
  }
  if (view.rows.empty()) html += NoRows(5);
  return html + "</tbody></table></div>";
}

std::string DxTable(const views::DxView& view) {
  std::string html = TableStart("Most spotted DX", "ranking", {"#", "call", "spots", "share", "bands and modes"});
  for (const views::DxRow& row : view.rows) {
    // A call may itself hold a slash, as in dx/VP8/G4XYZ/spots, so a reader of the keys has to
    // split off the first and last parts and take what is between as the call.
    html += "<tr><td>" + std::to_string(row.rank) + "</td><th scope='row' class='call'>" + EscapeHtml(row.call) +
            "</th>" + CountCell("dx/" + row.call + "/spots", row.spots) +
            ShareCell("dx/" + row.call + "/share", row.share) + "<td class='detail'>" + EscapeHtml(Joined(row.bands)) +
            "<br>" + EscapeHtml(Joined(row.modes)) + "</td></tr>";
  }
  if (view.rows.empty()) html += NoRows(5);
  return html + "</tbody></table></div>";
}

std::string EntitiesTable(const views::ContinentsView& view) {
  std::string html =
      TableStart("Most spotted entities, as DX", "ranking", {"#", "entity", "prefix", "continent", "spots"});
  for (const views::EntityRow& row : view.entities) {
    // The remark is markup and so stays outside the escaped name. The key is made from the prefix,
    // so two rows with one prefix would share a key.
    html += "<tr><td>" + std::to_string(row.rank) + "</td><th scope='row'>" + EscapeHtml(row.name) +
            (row.dxcc ? "" : " <small>(not DXCC)</small>") + "</th><td class='call'>" + EscapeHtml(row.prefix) +
            "</td><td class='detail'>" + EscapeHtml(row.continent) + "</td>" +
            CountCell("entities/" + row.prefix + "/spots", row.spots) + "</tr>";
  }
  if (view.entities.empty()) html += NoRows(5);
  return html + "</tbody></table></div>";
}

std::string SeriesLegend(const std::vector<std::string>& labels, std::string_view restLabel) {
  std::string html = "<ul class='legend'>";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The colour follows from the position alone, so the labels must be in the order in which the
    // chart numbers its series.
    html += "<li><span class='swatch " + SeriesClass(i) + "'></span>" + EscapeHtml(labels[i]) + "</li>";
  }
  if (!restLabel.empty()) html += "<li><span class='swatch rest'></span>" + EscapeHtml(restLabel) + "</li>";
  return html + "</ul>";
}

std::string HeatLegend(std::uint64_t largest) {
  std::string html = "<ul class='legend'><li><span class='swatch h0'></span>0</li>";
  for (std::uint64_t shade = 1; shade <= kHeatShades; ++shade) {
    // A shade runs from its own floor to one below the next shade's, and the darkest ends at the
    // largest count. If two neighbours both began at 2, the lower would run from 2 to 1 and be
    // skipped; with a largest of 0, only the swatch for 0 remains.
    const std::uint64_t low = HeatShadeFloor(shade, largest);
    const std::uint64_t high = shade == kHeatShades ? largest : HeatShadeFloor(shade + 1, largest) - 1;
    // A small largest leaves some shades without a count of their own.
    if (largest == 0 || low > high) continue;
    const std::string range = low == high ? GroupedCount(low) : GroupedCount(low) + "–" + GroupedCount(high);
    html += "<li><span class='swatch h" + std::to_string(shade) + "'></span>" + range + "</li>";
  }
  return html + "</ul>";
}

}  // namespace dxtally::history::render
