#include "history/sources/fields.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace dxtally::history::sources {

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

const char* TakeCall(std::string_view text, std::string& call, const char* emptyReason, const char* byteReason) {
  text = TrimBlanks(text);
  if (text.empty()) return emptyReason;
  call.assign(text);
  for (char& c : call) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '#')) {
      return byteReason;
    }
  }
  return nullptr;
}

const char* TakeFrequency(std::string_view text, double& frequency) {
  text = TrimBlanks(text);
  if (text.empty()) return "no frequency";
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, frequency, std::chars_format::fixed);
  if (error != std::errc() || next != end) return "frequency is not a number";
  if (!std::isfinite(frequency) || !(frequency > 0.0)) return "frequency is not a finite positive number";
  return nullptr;
}

const char* CheckTime(std::int64_t time, std::int64_t now) {
  if (time < kEarliestTime) return "time before 1990";
  if (time > now + kSecondsPerDay) return "time more than a day ahead of the clock";
  return nullptr;
}

bool TakeInteger(std::string_view text, std::int64_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && next == end && text.front() != '-';
}

}  // namespace dxtally::history::sources
