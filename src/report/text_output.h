#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "host/text_file.h"

namespace dxtally::report {

// The horizontal rule of every report: 77 box lines (code page 437 byte 196).
inline constexpr std::array<char, 77> kRuleBytes = [] {
  std::array<char, 77> bytes{};
  bytes.fill('\xC4');
  return bytes;
}();
inline constexpr std::string_view kRuleLine(kRuleBytes.data(), kRuleBytes.size());

inline constexpr std::string_view kLineEnd = "\r\n";

// Appends a text's bytes, unchanged, to a report. Throws DosError.
inline void WriteText(host::TextFile& file, std::string_view text) { host::Append(file, text); }

// Ends a report line with CR LF. Throws DosError.
inline void EndLine(host::TextFile& file) { host::Append(file, kLineEnd); }

// Copies `text` to `out` and returns its end. Report rows are put together
// this way in a local buffer, sized for the longest row, and reach the file
// in one append instead of one per piece.
inline char* PutText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Appends the bytes from `begin` to `end`, unchanged. Throws DosError.
inline void WriteText(host::TextFile& file, const char* begin, const char* end) {
  host::Append(file, std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

}  // namespace dxtally::report
