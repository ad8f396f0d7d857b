#pragma once

// DXSpider spot files (spots/YYYY/DDD.dat): one spot a line, fields separated
// by '^': frequency (kHz), DX call, time (Unix seconds), comment, spotter,
// then fields the history does not keep (countries, origin node, zones,
// states, an IP address), fewer of them in older files.

#include <cstdint>
#include <string_view>

#include "history/sources/line_result.h"
#include "history/spot/spot.h"

namespace dxtally::history::sources {

// Reads one line (without its line end) into `spot`'s fields; a blank line is
// skipped. `%XX` in the comment stands for the byte 0xXX.
LineResult ReadDxSpiderLine(std::string_view line, std::int64_t now, Spot& spot);

// Undoes the comment's %XX escapes; a '%' not followed by two hex digits is
// kept as it is.
void UnescapeComment(std::string_view text, std::string& comment);

}  // namespace dxtally::history::sources
