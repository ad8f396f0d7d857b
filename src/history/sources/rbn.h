#pragma once

// Reverse Beacon Network archive CSV, one day a file:
//   callsign,de_pfx,de_cont,freq,band,dx,dx_pfx,dx_cont,mode,db,date,speed,tx_mode
// with `date` as YYYY-MM-DD HH:MM:SS UTC and a last line "(N rows)". Older
// files leave tx_mode empty or have no such column.

#include <cstdint>
#include <string_view>

#include "history/sources/line_result.h"
#include "history/spot/spot.h"

namespace dxtally::history::sources {

inline constexpr std::string_view kRbnHeader =
    "callsign,de_pfx,de_cont,freq,band,dx,dx_pfx,dx_cont,mode,db,date,speed,tx_mode";

// Reads one line (without its line end). `callsign` (the skimmer) becomes the
// spotter, `dx` the DX call, `db` and `speed` the comment ("12 dB 22 WPM",
// BPS for RTTY); the source's mode is BEACON for a beacon, else tx_mode. The
// header, the row count and blank lines are skipped.
LineResult ReadRbnLine(std::string_view line, std::int64_t now, Spot& spot);

}  // namespace dxtally::history::sources
