#include "history/render/html_tables.h"

#include <cstdint>

#include "history/render/html_text.h"
#include "history/render/svg_axis.h"
#include "history/render/svg_heatmap.h"

namespace dxtally::history::render {
namespace {

std::string NumberCell(std::uint64_t count, const std::string& key) {
  return "<td data-key=\"" + EscapeHtml(key) + "\" data-value=\"" + std::to_string(count) + "\">" +
         GroupedCount(count) + "</td>";
}

}  // namespace

std::string GridTable(const CountGrid& grid, std::string_view caption, std::string_view corner, std::string_view key) {
  const std::string prefix = std::string(key) + "/";
  std::string html = "<div class=\"scroll\"><table><caption>" + EscapeHtml(caption) +
                     "</caption><thead><tr><th scope=\"col\">" + EscapeHtml(corner) + "</th>";
  for (const auto& column : grid.columnLabels) html += "<th scope=\"col\">" + EscapeHtml(column) + "</th>";
  html += "<th scope=\"col\">total</th></tr></thead><tbody>";
  std::vector<std::uint64_t> columnTotals(grid.columnLabels.size(), 0);
  std::uint64_t total = 0;
  for (std::size_t r = 0; r < grid.rowLabels.size(); ++r) {
    const std::string& row = grid.rowLabels[r];
    html += "<tr><th scope=\"row\">" + EscapeHtml(row) + "</th>";
    std::uint64_t rowTotal = 0;
    for (std::size_t c = 0; c < grid.columnLabels.size(); ++c) {
      const std::uint64_t count = c < grid.counts[r].size() ? grid.counts[r][c] : 0;
      rowTotal += count;
      columnTotals[c] += count;
      html += NumberCell(count, prefix + row + "/" + grid.columnLabels[c]);
    }
    total += rowTotal;
    html += NumberCell(rowTotal, prefix + row + "/total") + "</tr>";
  }
  html += "</tbody><tfoot><tr><th scope=\"row\">total</th>";
  for (std::size_t c = 0; c < grid.columnLabels.size(); ++c) {
    html += NumberCell(columnTotals[c], prefix + "total/" + grid.columnLabels[c]);
  }
  return html + NumberCell(total, prefix + "total/total") + "</tr></tfoot></table></div>";
}

std::string RankingTable(const std::vector<RankedCall>& calls, std::string_view caption, std::string_view key,
                         std::string_view detailHeading) {
  const std::string prefix = std::string(key) + "/";
  std::string html = "<div class=\"scroll\"><table class=\"ranking\"><caption>" + EscapeHtml(caption) +
                     "</caption><thead><tr><th scope=\"col\">#</th><th scope=\"col\">call</th>"
                     "<th scope=\"col\">spots</th><th scope=\"col\">share</th>";
  if (!detailHeading.empty()) html += "<th scope=\"col\">" + EscapeHtml(detailHeading) + "</th>";
  html += "</tr></thead><tbody>";
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const RankedCall& call = calls[i];
    html += "<tr><td>" + std::to_string(i + 1) + "</td><th scope=\"row\" class=\"call\">" + EscapeHtml(call.call) +
            "</th>" + NumberCell(call.spots, prefix + call.call + "/spots") + "<td data-key=\"" +
            EscapeHtml(prefix + call.call + "/share") + "\" data-value=\"" + SvgNumber(call.share) + "\">" +
            PercentText(call.share) + "</td>";
    if (!detailHeading.empty()) html += "<td class=\"detail\">" + EscapeHtml(call.detail) + "</td>";
    html += "</tr>";
  }
  if (calls.empty()) {
    html += "<tr><td colspan=\"" + std::to_string(detailHeading.empty() ? 4 : 5) + "\">no spots</td></tr>";
  }
  return html + "</tbody></table></div>";
}

std::string SeriesLegend(const std::vector<std::string>& labels) {
  std::string html = "<ul class=\"legend\">";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    html += "<li><span class=\"swatch " + SeriesClass(i) + "\"></span>" + EscapeHtml(labels[i]) + "</li>";
  }
  return html + "</ul>";
}

std::string HeatLegend(std::uint64_t largest) {
  std::string html = "<ul class=\"legend\"><li><span class=\"swatch h0\"></span>0</li>";
  for (std::uint64_t shade = 1; shade <= kHeatShades; ++shade) {
    const std::uint64_t low = HeatShadeFloor(shade, largest);
    const std::uint64_t high = shade == kHeatShades ? largest : HeatShadeFloor(shade + 1, largest) - 1;
    // A small largest leaves some shades without a count of their own.
    if (largest == 0 || low > high) continue;
    const std::string range = low == high ? GroupedCount(low) : GroupedCount(low) + "–" + GroupedCount(high);
    html += "<li><span class=\"swatch h" + std::to_string(shade) + "\"></span>" + range + "</li>";
  }
  return html + "</ul>";
}

}  // namespace dxtally::history::render
