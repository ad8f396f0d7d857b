#pragma once

#include <string>
#include <string_view>

#include "host/text_file.h"

namespace dxtally::report {

// The horizontal rule of every report: 77 box lines (code page 437 byte 196).
inline const std::string kRuleLine(77, '\xC4');

// Appends a text's bytes, unchanged, to a report. Throws DosError.
inline void WriteText(host::TextFile& file, std::string_view text) { host::Append(file, text); }

// Ends a report line with CR LF. Throws DosError.
inline void EndLine(host::TextFile& file) { host::Append(file, "\r\n"); }

}  // namespace dxtally::report
