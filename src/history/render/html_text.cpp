/*
 * Turns raw bytes and numbers into text that an HTML page or an SVG attribute can hold. EscapeHtml
 * walks its input one UTF-8 sequence at a time and repairs what does not decode, while the number
 * functions print with snprintf and then adjust the digits. They share no state. The separators
 * and the minus sign are multi-byte UTF-8 strings, so byte lengths of the results differ from the
 * characters shown.
 */
#include "history/render/html_text.h"

#include <cmath>
#include <cstdio>

#include "base/text_encoding.h"

namespace dxtally::history::render {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kNarrowSpace = "\xE2\x80\xAF";
constexpr std::string_view kMinus = "\xE2\x88\x92";

std::string FormatDecimal(double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = base::Utf8SequenceLength(text);
    if (length == 0) {
      const auto byte = static_cast<unsigned char>(text[0]);
      if (byte < 0xA0) {
        escaped += kReplacement;
      } else {
        // Two-byte UTF-8 for a Latin-1 code point: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
        // 0xA9.
        escaped += static_cast<char>(0xC0 | (byte >> 6));
        escaped += static_cast<char>(0x80 | (byte & 0x3F));
      }
      // Only one byte is dropped, so the bytes after it are decoded afresh and may still start a
      // valid sequence.
      text.remove_prefix(1);
      continue;
    }
    if (length == 1) {
      const char c = text[0];
      const auto code = static_cast<unsigned char>(c);
      switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default:
          // Control characters other than tab and line ends are not allowed
          // in HTML text.
          if ((code < 0x20 && c != '\t' && c != '\n' && c != '\r') || code == 0x7F) {
            escaped += kReplacement;
          } else {
            escaped += c;
          }
      }
    } else {
      escaped.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return escaped;
}

std::string GroupedCount(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The test counts the digits left: 1234567 has 7, so separators go before index 1 (6 left) and
    // index 4 (3 left).
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += kNarrowSpace;
    grouped += digits[i];
  }
  return grouped;
}

std::string ChangeText(std::uint64_t now, std::uint64_t before) {
  if (before == 0) return now == 0 ? "0 (0.0 %)" : "new";
  const bool down = now < before;
  // The smaller is taken from the larger, as an unsigned difference below zero would wrap to a
  // huge count.
  const std::uint64_t difference = down ? before - now : now - before;
  const double percent = 100.0 * static_cast<double>(difference) / static_cast<double>(before);
  const std::string sign = difference == 0 ? "" : (down ? std::string(kMinus) : "+");
  return sign + GroupedCount(difference) + " (" + sign + FormatDecimal(percent) + " %)";
}

std::string PercentText(double percent) { return FormatDecimal(percent) + " %"; }

std::string SvgNumber(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  // Trailing zeros only lengthen the page.
  while (text.back() == '0') text.pop_back();
  // Two decimals guarantee a point, where the trimming stops: 480.00 becomes "480." and then
  // "480".
  if (text.back() == '.') text.pop_back();
  // A small negative such as -0.001 prints as -0.00 and is trimmed to -0.
  if (text == "-0") text = "0";
  return text;
}

}  // namespace dxtally::history::render
