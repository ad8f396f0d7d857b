#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace dxtally::report {

// The horizontal rule of every report: 77 box lines (code page 437 byte 196).
inline constexpr std::array<char, 77> kRuleBytes = [] {
  std::array<char, 77> bytes{};
  bytes.fill('\xC4');
  return bytes;
}();
inline constexpr std::string_view kRuleLine(kRuleBytes.data(), kRuleBytes.size());

inline constexpr std::string_view kLineEnd = "\r\n";

// Appends a text's bytes, unchanged, to a report.
inline void WriteText(std::string& report, std::string_view text) { report.append(text); }

// Ends a report line with CR LF.
inline void EndLine(std::string& report) { report.append(kLineEnd); }

// Copies `text` to `out` and returns its end. Report rows are put together
// this way in a local buffer, sized for the longest row, and reach the
// report in one append instead of one per piece.
inline char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Appends the bytes from `begin` to `end`, unchanged.
inline void WriteText(std::string& report, const char* begin, const char* end) {
  report.append(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace dxtally::report
