#pragma once

// The node's own spot database, packclus/dx.dat: fixed 86-byte records. The
// history reads the frequency and the spotter of each; the record holds no
// DX call, comment or time that the tool reads.

#include <cstdint>
#include <string_view>

#include "history/sources/line_result.h"
#include "history/spot/spot.h"

namespace dxtally::history::sources {

inline constexpr std::size_t kNodeRecordSize = 86;

// Reads one record (86 bytes, or fewer for a file's short last record): the
// frequency as the node run reads it, the spotter as the node run's call with
// its trailing blanks removed (code page 437 bytes, kept). Every record is a
// spot, whatever its frequency (one that fits no band is out of band).
LineResult ReadNodeRecord(std::string_view record, Spot& spot);

}  // namespace dxtally::history::sources
