// ParseNumber over arbitrary bytes. Where the text is an ordinary decimal (up
// to 15 digits, at most 2 after the point, no exponent) the result must be
// the double nearest to it, as strtod reads the same digits; everywhere else
// it must be 0, an infinity or a finite value, and a radix form a 16-bit one.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/parse_number.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The ordinary decimal at the start of `text`, after the skipped blanks, or
// "" when the text holds something else there.
std::string OrdinaryDecimal(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t\n");
  if (i == std::string_view::npos) return "";
  std::size_t start = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = 0, fraction = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++fraction;
  }
  if (digits + fraction == 0 || digits + fraction > 15 || fraction > 2) return "";
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) return "";
  return std::string(text.substr(start, i - start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  double value = dxtally::base::ParseNumber(text);
  if (std::isnan(value)) std::abort();

  std::size_t first = text.find_first_not_of(" \t\n");
  if (first != std::string_view::npos && text[first] == '&') {
    if (value != std::floor(value) || value < -32768 || value > 32767) std::abort();
    return 0;
  }
  std::string decimal = OrdinaryDecimal(text);
  if (!decimal.empty() && value != std::strtod(decimal.c_str(), nullptr)) std::abort();
  return 0;
}
