#pragma once

// What dates a telnet capture's lines, which hold only the time of day. It is
// a value the store can keep between reads of a growing file.

#include <cstdint>

#include "history/spot/spot.h"

namespace dxtally::history::sources {

struct TelnetDating {
  // The time of the last dated line (a spot, an ISO 8601 stamp or a prompt's
  // date), which the next undated line is placed nearest to; kNoTime: none yet.
  std::int64_t last = kNoTime;
};

}  // namespace dxtally::history::sources
