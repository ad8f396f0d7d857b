/*
 * Converts between UTC text, calendar dates and seconds since 1970, and rounds such seconds to
 * units and months. Parsing takes pieces off the front of a string_view, checks the date through
 * std::chrono and adds the time of day; the text must be used up at the end. Formatting splits the
 * seconds into a day and a clock, and the shorter forms are cut from the full one.
 */
#include "history/utc/utc_time.h"

#include <chrono>
#include <cstdio>

namespace dxtally::history::utc {
namespace {

namespace chrono = std::chrono;

// A year std::chrono can hold (it holds -32767 to 32767).
bool InYearRange(std::int64_t year) {
  return year >= static_cast<int>(chrono::year::min()) && year <= static_cast<int>(chrono::year::max());
}

chrono::year_month_day Date(std::int64_t year, unsigned month, unsigned day) {
  return {chrono::year{static_cast<int>(year)}, chrono::month{month}, chrono::day{day}};
}

// Reads exactly `width` digits at the front of `text`.
std::optional<unsigned> Digits(std::string_view& text, std::size_t width) {
  // On failure the view stays as it was: digits come off only once all have passed.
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

// YYYY-MM-DD at the front of `text`, taken off it: its midnight, if the date
// exists.
std::optional<std::int64_t> TakeDay(std::string_view& text) {
  auto year = Digits(text, 4);
  if (!year || !Take(text, '-')) return std::nullopt;
  auto month = Digits(text, 2);
  if (!month || !Take(text, '-')) return std::nullopt;
  auto day = Digits(text, 2);
  if (!day || !IsDate(*year, *month, *day)) return std::nullopt;
  return DayStart(*year, *month, *day);
}

}  // namespace

bool IsDate(std::int64_t year, unsigned month, unsigned day) {
  // Month and day are bounded before Date, since std::chrono leaves values above 255 unspecified.
  // ok() then turns down zeros and days such as 2026-02-29.
  return InYearRange(year) && month <= 12 && day <= 31 && Date(year, month, day).ok();
}

std::int64_t DayStart(std::int64_t year, unsigned month, unsigned day) {
  const chrono::sys_days days{Date(year, month, day)};
  return std::int64_t{days.time_since_epoch().count()} * kSecondsPerDay;
}

std::optional<std::int64_t> ParseUtcDay(std::string_view text) {
  auto day = TakeDay(text);
  if (!day || !text.empty()) return std::nullopt;
  return day;
}

std::optional<std::int64_t> ParseUtcTime(std::string_view text) {
  auto day = TakeDay(text);
  if (!day) return std::nullopt;
  std::int64_t time = *day;
  // Each finer part is read only after the one before it, so "2026-03-28T01" is valid but a bare
  // trailing T is not.
  if (Take(text, 'T') || Take(text, ' ')) {
    auto hour = Digits(text, 2);
    if (!hour || *hour > 23) return std::nullopt;
    time += std::int64_t{*hour} * kSecondsPerHour;
    if (Take(text, ':')) {
      auto minute = Digits(text, 2);
      if (!minute || *minute > 59) return std::nullopt;
      time += std::int64_t{*minute} * kSecondsPerMinute;
      if (Take(text, ':')) {
        auto second = Digits(text, 2);
        if (!second || *second > 59) return std::nullopt;
        time += *second;
      }
    }
  }
  // The Z is optional; anything else left, such as "+01:00", fails the whole text.
  Take(text, 'Z');
  if (!text.empty()) return std::nullopt;
  return time;
}

std::int64_t FloorTo(std::int64_t seconds, std::int64_t unit) {
  // Division truncates towards zero, so a negative remainder needs one step down: -1 with unit
  // 3600 gives q 0, then -3600. The unit must be positive.
  const std::int64_t q = seconds / unit;
  return (seconds % unit < 0 ? q - 1 : q) * unit;
}

std::int64_t CeilTo(std::int64_t seconds, std::int64_t unit) {
  const std::int64_t floor = FloorTo(seconds, unit);
  return floor == seconds ? floor : floor + unit;
}

std::string FormatUtcTime(std::int64_t seconds) {
  // Flooring keeps the clock from going negative: -1 prints as 1969-12-31T23:59:59Z.
  const std::int64_t dayStart = FloorTo(seconds, kSecondsPerDay);
  const chrono::year_month_day date{chrono::sys_days{chrono::days{dayStart / kSecondsPerDay}}};
  const chrono::hh_mm_ss clock{chrono::seconds{seconds - dayStart}};
  char buffer[64];
  const int length = std::snprintf(
      buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
      static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
  return {buffer, static_cast<std::size_t>(length)};
}

std::string FormatUtcDay(std::int64_t seconds) { return FormatUtcTime(seconds).substr(0, 10); }

std::int64_t MonthFloor(std::int64_t seconds) { return AddMonths(seconds, 0); }

// The day of the month is dropped, so 2026-01-31 plus one month gives the midnight of 2026-02-01.
std::int64_t AddMonths(std::int64_t seconds, std::int64_t months) {
  const chrono::year_month_day date{chrono::sys_days{chrono::days{FloorTo(seconds, kSecondsPerDay) / kSecondsPerDay}}};
  // Months counted from year 0, so that the sum carries into the years.
  const std::int64_t index =
      std::int64_t{static_cast<int>(date.year())} * 12 + static_cast<unsigned>(date.month()) - 1 + months;
  // Rounds down for negative indexes too, which keeps the month within 1 to 12. November 2026 plus
  // 3 is index 24325: year 2027, remainder 1, so February.
  const std::int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  return DayStart(year, static_cast<unsigned>(index - year * 12 + 1), 1);
}

std::string FormatUtcMonth(std::int64_t seconds) { return FormatUtcTime(seconds).substr(0, 7); }

}  // namespace dxtally::history::utc
