/*
 * Works out a round scale for a count axis and builds the SVG tags that charts join into one
 * string, with numbers formatted by SvgNumber and visible text escaped.
 */
#include "history/render/svg_axis.h"

#include "history/render/html_text.h"

namespace dxtally::history::render {

CountAxis NiceCountAxis(std::uint64_t largest) {
  if (largest == 0) return {};
  constexpr std::uint64_t kMaxTicks = 5;
  constexpr std::uint64_t kMultiples[] = {1, 2, 5};
  // Powers of ten past 10^18 would overflow; no count gets there.
  for (std::uint64_t power = 1;; power *= 10) {
    for (const std::uint64_t multiple : kMultiples) {
      const std::uint64_t step = multiple * power;
      // Rounds up without adding to largest, which could overflow. For 26, step 5 needs 26/5 = 5
      // and one more, 6 ticks, which is too many; step 10 needs 3, so the axis ends at 30.
      const std::uint64_t ticks = largest / step + (largest % step == 0 ? 0 : 1);
      if (ticks <= kMaxTicks) return {ticks * step, step};
    }
  }
}

std::string SeriesClass(std::size_t series) {
  std::string name = "s" + std::to_string(series % kSeriesColours);
  if (series >= kSeriesColours) name += " d";
  return name;
}

// Only content is escaped. attributes goes into the tag as it stands, so the caller passes
// complete name='value' pairs.
std::string SvgText(double x, double y, std::string_view attributes, std::string_view content) {
  std::string text = "<text x='" + SvgNumber(x) + "' y='" + SvgNumber(y) + "'";
  if (!attributes.empty()) {
    text += ' ';
    text += attributes;
  }
  return text + ">" + EscapeHtml(content) + "</text>";
}

std::string SvgLine(std::string_view classes, double x1, double y1, double x2, double y2) {
  return "<line class='" + std::string(classes) + "' x1='" + SvgNumber(x1) + "' y1='" + SvgNumber(y1) + "' x2='" +
         SvgNumber(x2) + "' y2='" + SvgNumber(y2) + "'/>";
}

std::string SvgOpen(double width, double height, std::string_view label) {
  return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " + SvgNumber(width) + " " + SvgNumber(height) +
         "' role='img' aria-label='" + EscapeHtml(label) + "'>";
}

}  // namespace dxtally::history::render
