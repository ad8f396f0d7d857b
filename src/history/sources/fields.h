#pragma once

// The field rules that every text format shares: calls, frequencies, times.
// Each check returns nullptr for a good field, else the reason a line is
// rejected.

#include <cstdint>
#include <string>
#include <string_view>

#include "history/utc/utc_time.h"

namespace dxtally::history::sources {

// The earliest time a spot may have: 1990-01-01T00:00Z.
inline constexpr std::int64_t kEarliestTime = 631152000;
using utc::kSecondsPerDay;

// The text without its leading and trailing blanks and tabs.
std::string_view TrimBlanks(std::string_view text);

// A call as the history keeps it: trimmed, upper case, only the bytes
// A-Z a-z 0-9 / - #. The reasons name the field ("empty DX call").
const char* TakeCall(std::string_view text, std::string& call, const char* emptyReason, const char* byteReason);

// A frequency in kHz: a decimal number, the whole field, finite and positive.
const char* TakeFrequency(std::string_view text, double& frequency);

// A time in seconds, not before 1990 and not more than a day ahead of `now`.
const char* CheckTime(std::int64_t time, std::int64_t now);

// Whole decimal digits, the whole field; false for anything else or overflow.
bool TakeInteger(std::string_view text, std::int64_t& value);

// The UTC midnight that starts a date, in seconds (history/utc).
using utc::DayStart;

}  // namespace dxtally::history::sources
