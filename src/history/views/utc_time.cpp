/*
 * Converts between UTC text and seconds since 1970 by calendar arithmetic alone, without the C
 * library's time functions or a time zone. ParseUtcTime reads the text from the front, with Digits
 * and Take consuming what they match, and turns the date into a day number. FormatUtcTime goes the
 * other way, using FloorTo to separate the day from the time within it.
 */
#include "history/views/utc_time.h"

#include <charconv>
#include <cstdio>

namespace dxtally::history::views {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's
// days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that a leap day comes last: January and February belong to
  // the year before.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the year is 1969, era 4 and day 135080 of it: 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras of 146097 days.
Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool LeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; ParseUtcTime tests the month before it calls this.
unsigned DaysInMonth(std::int64_t y, unsigned m) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : kDays[m - 1];
}

// Reads exactly `width` digits at the front of `text`.
std::optional<unsigned> Digits(std::string_view& text, std::size_t width) {
  // On failure `text` is left as it was; the digits are removed only once all have been read.
  if (text.size() < width) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  text.remove_prefix(width);
  return value;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

// Takes a date alone (midnight), or one followed by "T" or a space and hours, with minutes and
// seconds optional: "2026-12-23 14" is 14:00:00. A separator commits to what follows it, so
// "2026-12-23T" is refused.
std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  auto year = Digits(text, 4);
  if (!year || !Take(text, '-')) return std::nullopt;
  auto month = Digits(text, 2);
  if (!month || !Take(text, '-')) return std::nullopt;
  auto day = Digits(text, 2);
  if (!day || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;
  if (Take(text, 'T') || Take(text, ' ')) {
    auto h = Digits(text, 2);
    if (!h || *h > 23) return std::nullopt;
    hour = *h;
    if (Take(text, ':')) {
      auto m = Digits(text, 2);
      if (!m || *m > 59) return std::nullopt;
      minute = *m;
      if (Take(text, ':')) {
        auto s = Digits(text, 2);
        if (!s || *s > 59) return std::nullopt;
        second = *s;
      }
    }
  }
  // The "Z" is optional, also after a bare date; whatever is left after it makes the text invalid.
  Take(text, 'Z');
  if (!text.empty()) return std::nullopt;
  return DaysFromCivil(*year, *month, *day) * kSecondsPerDay + std::int64_t{hour} * kSecondsPerHour +
         std::int64_t{minute} * 60 + second;
}

std::int64_t FloorTo(std::int64_t seconds, std::int64_t unit) {
  const std::int64_t q = seconds / unit;
  // Division truncates towards zero, so a negative remainder needs one unit less: -1 with a unit
  // of 86400 gives -86400, not 0. `unit` must be positive.
  return (seconds % unit < 0 ? q - 1 : q) * unit;
}

std::string FormatUtcTime(std::int64_t seconds) {
  const std::int64_t dayStart = FloorTo(seconds, kSecondsPerDay);
  const Civil c = CivilFromDays(dayStart / kSecondsPerDay);
  // Always 0 to 86399, also before 1970: -1 formats as 1969-12-31T23:59:59Z.
  const std::int64_t rest = seconds - dayStart;
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(c.year),
                c.month, c.day, static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                static_cast<long long>(rest % 60));
  return buffer;
}

// The first ten characters are the whole date for the years 0000 to 9999.
std::string FormatUtcDay(std::int64_t seconds) { return FormatUtcTime(seconds).substr(0, 10); }

}  // namespace dxtally::history::views
