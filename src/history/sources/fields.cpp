#include "history/sources/fields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace dxtally::history::sources {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A call's byte as the history keeps it (upper case), or 0 for a byte no
// call holds: one look-up a byte.
constexpr std::array<char, 256> kCallBytes = [] {
  std::array<char, 256> table{};
  for (int c = 'A'; c <= 'Z'; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(c - 'a' + 'A');
  for (int c = '0'; c <= '9'; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(c);
  for (const char c : {'/', '-', '#'}) table[static_cast<unsigned char>(c)] = c;
  return table;
}();

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> kExactTens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits with at most one point, the point not alone, as a double when the
// digits make an integer below 2^53 and the decimals are at most 22: then
// one division of two exact doubles rounds correctly, as from_chars does.
// False where from_chars is to decide.
bool QuickDecimal(std::string_view text, double& value) {
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  std::uint64_t digits = 0;
  std::size_t decimals = 0;
  std::size_t seen = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    if (digits >= kExactLimit || ++seen > 16) return false;
    if (point) ++decimals;
  }
  if (seen == 0 || decimals >= kExactTens.size()) return false;
  value = static_cast<double>(digits) / kExactTens[decimals];
  return true;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

const char* TakeCall(std::string_view text, std::string& call, const char* emptyReason, const char* byteReason) {
  text = TrimBlanks(text);
  if (text.empty()) return emptyReason;
  call.resize(text.size());
  char* out = call.data();
  for (const char c : text) {
    const char kept = kCallBytes[static_cast<unsigned char>(c)];
    if (kept == 0) return byteReason;
    *out++ = kept;
  }
  return nullptr;
}

const char* TakeFrequency(std::string_view text, double& frequency) {
  text = TrimBlanks(text);
  if (text.empty()) return "no frequency";
  if (!QuickDecimal(text, frequency)) {
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, frequency, std::chars_format::fixed);
    if (error != std::errc() || next != end) return "frequency is not a number";
  }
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
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max();
  std::int64_t taken = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (taken > (kLimit - digit) / 10) return false;
    taken = taken * 10 + digit;
  }
  value = taken;
  return true;
}

}  // namespace dxtally::history::sources
