#pragma once

// The fields of a spot's line, each written at `at` in the output buffer the
// caller has made room in; each returns where it stopped. None allocates.

#include <cstdint>
#include <string_view>

namespace dxtally::history::commands {

char* Put(char* at, std::string_view text);
char* PutUnsigned(char* at, std::uint64_t value);

// "2026-03-01T00:14:00Z", the year as printf's "%04d" writes it.
char* PutTime(char* at, std::int64_t time);
// The table's time: the first sixteen bytes of the full one, a blank for its
// 'T' ("2026-03-01 00:14"); room for the full one is needed.
char* PutTableTime(char* at, std::int64_t time);

// The shortest decimal that reads back as `frequency` (std::to_chars'
// fixed form): at most 330 bytes.
char* PutFrequency(char* at, double frequency);

// Control characters escaped (`\n`, `\r`, `\t`, `\x1b`), as the node run's
// messages show them, so that none reaches the terminal as it is.
char* PutPrintable(char* at, std::string_view text);

// A JSON string, quoted, '"', '\' and control characters escaped.
char* PutJsonString(char* at, std::string_view utf8);

// A CSV field, quoted (its quotes doubled) where it holds a comma, a quote
// or a line end.
bool NeedsCsvQuotes(std::string_view text);
char* PutCsvField(char* at, std::string_view utf8);

}  // namespace dxtally::history::commands
