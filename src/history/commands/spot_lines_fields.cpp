#include "history/commands/spot_lines_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dxtally::history::commands {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

char* PutDigits(char* at, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return at + width;
}

// The civil date of a day since 1970-01-01 (proleptic Gregorian).
void CivilDate(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

char* Put(char* at, std::string_view text) {
  for (const char c : text) *at++ = c;
  return at;
}

char* PutUnsigned(char* at, std::uint64_t value) { return std::to_chars(at, at + 20, value).ptr; }

// "2026-03-01T00:14:00Z", the year as printf's "%04d" writes it.
char* PutTime(char* at, std::int64_t time) {
  std::int64_t days = time / 86400;
  std::int64_t second = time % 86400;
  if (second < 0) {
    second += 86400;
    --days;
  }
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilDate(days, year, month, day);
  if (year >= 0 && year <= 9999) {
    at = PutDigits(at, static_cast<unsigned>(year), 4);
  } else {
    // Far outside any spot's years: the sign counts in the four places.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, year).ptr;
    const char* first = digits;
    if (year < 0) *at++ = *first++;
    for (auto width = end - digits; width < 4; ++width) *at++ = '0';
    at = Put(at, std::string_view(first, static_cast<std::size_t>(end - first)));
  }
  *at++ = '-';
  at = PutDigits(at, month, 2);
  *at++ = '-';
  at = PutDigits(at, day, 2);
  *at++ = 'T';
  const auto seconds = static_cast<unsigned>(second);
  at = PutDigits(at, seconds / 3600, 2);
  *at++ = ':';
  at = PutDigits(at, seconds / 60 % 60, 2);
  *at++ = ':';
  at = PutDigits(at, seconds % 60, 2);
  *at++ = 'Z';
  return at;
}

// The table's time: the first sixteen bytes of the full one, a blank for its
// 'T' ("2026-03-01 00:14").
char* PutTableTime(char* at, std::int64_t time) {
  PutTime(at, time);
  at[10] = ' ';
  return at + 16;
}

// The shortest decimal that reads back as `frequency`. Most frequencies have
// one decimal at most, and then that is it: tenths below 2^53 are far apart
// next to a double's spacing, so the nearest double of n/10 is the frequency
// only for that one n.
char* PutFrequency(char* at, double frequency) {
  if (frequency > 0.0 && frequency < 1e12) {
    const double tenths = std::nearbyint(frequency * 10.0);
    const auto whole = static_cast<std::uint64_t>(tenths);
    if (static_cast<double>(whole) / 10.0 == frequency) {
      at = PutUnsigned(at, whole / 10);
      if (whole % 10 != 0) {
        *at++ = '.';
        *at++ = static_cast<char>('0' + whole % 10);
      }
      return at;
    }
  }
  return std::to_chars(at, at + 400, frequency, std::chars_format::fixed).ptr;
}

// Control characters escaped, as the node run's messages show them, so that
// none reaches the terminal as it is.
char* PutPrintable(char* at, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      *at++ = c;
    } else if (c == '\n') {
      at = Put(at, "\\n");
    } else if (c == '\r') {
      at = Put(at, "\\r");
    } else if (c == '\t') {
      at = Put(at, "\\t");
    } else {
      at = Put(at, "\\x");
      *at++ = kHexDigits[byte >> 4];
      *at++ = kHexDigits[byte & 0xF];
    }
  }
  return at;
}

char* PutJsonString(char* at, std::string_view utf8) {
  *at++ = '"';
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *at++ = '\\';
      *at++ = c;
    } else if (byte < 0x20) {
      at = Put(at, "\\u00");
      *at++ = kHexDigits[byte >> 4];
      *at++ = kHexDigits[byte & 0xF];
    } else {
      *at++ = c;
    }
  }
  *at++ = '"';
  return at;
}

bool NeedsCsvQuotes(std::string_view text) {
  return std::ranges::any_of(text, [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
}

char* PutCsvField(char* at, std::string_view utf8) {
  if (!NeedsCsvQuotes(utf8)) return Put(at, utf8);
  *at++ = '"';
  for (const char c : utf8) {
    if (c == '"') *at++ = '"';
    *at++ = c;
  }
  *at++ = '"';
  return at;
}

}  // namespace dxtally::history::commands
