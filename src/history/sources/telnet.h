#pragma once

// Telnet cluster lines, as a cluster prints them:
//   DX de SPOTTER:  FREQ  DXCALL  COMMENT  HHMMZ [LOCATOR or STATE]
// The line holds the time of day only; what dates it is worked out from the
// lines around it (see DateNearest) and the reader's options.

#include <cstdint>
#include <string>
#include <string_view>

#include "history/sources/line_result.h"
#include "history/spot/spot.h"

namespace dxtally::history::sources {

// What one telnet line gave besides its kind.
struct TelnetLine {
  LineResult result;
  // A spot's time of day in seconds (0 to 86340).
  std::int32_t secondOfDay = 0;
  // A time that dates this line and the next ones: an ISO 8601 stamp at the
  // start of the line, or the date and time of a cluster prompt; kNoTime: none.
  std::int64_t anchor = kNoTime;
};

// Reads one line (without its line end). BEL bytes and ANSI sequences are
// removed first (`scratch` holds the cleaned line). A spot line fills
// `spot`'s fields but its time; any other line is skipped.
TelnetLine ReadTelnetLine(std::string_view line, std::string& scratch, Spot& spot);

// The time at `secondOfDay` on the day before, of or after `reference` that
// lies nearest to it (so within 12 hours of it); the earlier one on a tie.
std::int64_t DateNearest(std::int64_t reference, std::int32_t secondOfDay);

// The time at `secondOfDay` on the day of `reference` or the day before that
// is the latest not after it: where the last line of a capture written at
// `reference`, or the first line of a feed read at `reference`, lies.
std::int64_t DateAtOrBefore(std::int64_t reference, std::int32_t secondOfDay);

// Parses an ISO 8601 date and time at the start of `text` (YYYY-MM-DD, 'T' or
// a blank, HH:MM[:SS[.fraction]], then 'Z', an offset ±HH[:MM] or nothing
// for UTC). Returns the bytes it took (0 for none) and sets `time`.
std::size_t ParseIsoStamp(std::string_view text, std::int64_t& time);

}  // namespace dxtally::history::sources
