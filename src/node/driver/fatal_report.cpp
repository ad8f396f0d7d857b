/*
 * Builds the two console texts of a failed run: a report in a fixed buffer, and an explanation in
 * a std::string, which may need memory.
 */
#include "driver/fatal_report.h"

#include <array>
#include <cstddef>
#include <string>

#include "base/printable.h"

namespace dxtally::driver {

FatalReportText FatalErrorReport(int errorNumber, int step) {
  FatalReportText report;
  // The longest report, with two numbers of 11 characters, takes 45 of the 64 bytes, so no bound
  // is checked.
  auto put = [&](std::string_view text) {
    for (char c : text) report.bytes[report.length++] = c;
  };
  auto putNumber = [&](int value) {
    std::array<char, 12> digits{};
    std::size_t count = 0;
    // Through the unsigned value, so that the most negative number has one.
    auto magnitude = value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    // Digits come out last first, 53 as 3 then 5, and are copied back to front; testing at the end
    // gives 0 its one digit.
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) put("-");
    while (count > 0) report.bytes[report.length++] = digits[--count];
  };
  put("\nError ");
  putNumber(errorNumber);
  put("  at pgm-ctr: ");
  putNumber(step);
  put(" \n");
  return report;
}

std::string FailureExplanation(const base::DosError& error) {
  std::string line = "dxtally: ";
  if (!error.path.empty()) line += base::Printable(error.path) + ": ";
  return line + base::Printable(base::ExplainError(error)) + "\n";
}

}  // namespace dxtally::driver
