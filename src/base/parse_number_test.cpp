#include "base/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dxtally::base {
namespace {

using namespace std::string_literals;

struct Case {
  std::string text;
  double value;
};

TEST(ParseNumber, ReadsEveryForm) {
  const double inf = HUGE_VAL;
  const Case cases[] = {
      // The node's frequency texts.
      {" 14025.0", 14025},
      {"14025.0 ", 14025},
      {"14025.0\0"s, 14025},
      {"144300.0", 144300},
      {" 7005.5", 7005.5},
      {"-7005.5", -7005.5},
      {"\t\n 7", 7},
      {"+3", 3},
      {"-3", -3},
      {"5.", 5},
      {".5", 0.5},
      // Exponents, with D acting as E.
      {"1.4E4", 14000},
      {"3.5e3", 3500},
      {"1.5D2", 150},
      {"1.5d-1", 0.15},
      {"5.E1", 50},
      {"1e5x", 100000},
      {"1E+5", 100000},
      {"1E-2", 0.01},
      {"2.5E-3", 0.0025},
      // What ends a number: the first character that does not fit.
      {"7025,5", 7025},
      {"14025 E3", 14025},
      {"12.5.6", 12.5},
      // Texts without a number.
      {"", 0},
      {"        ", 0},
      {"abc", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"\0"s
       "14025",
       0},
      {"\r7", 0},
      {".", 0},
      {"+.", 0},
      {"E5", 0},
      {"1E", 0},
      {"1E+", 0},
      {"1D", 0},
      {"1E-x", 0},
      // The digit and exponent limits.
      {"123456789012345678", 123456789012345678.0},
      {"1234567890123456789", 0},
      {".000000000000000001", 1e-18},
      {"12345678.1234567891", 12345678.1234567891},
      {"000000000000000001.5", 0},
      {"12345678.12345678901", 0},
      {"1E307", 0},
      {"1E325", 0},
      {"1E324", 0},
      {"1E-324", 0},
      {"1.5E-306", 0},
      {"10E-307", 0},
      {"1E-307", 0},
      {"999999999999999999E306", inf},
      {"-999999999999999999E306", -inf},
      // Radix forms after "&".
      {"&H36B0", 14000},
      {"&HFFFF", -1},
      {"&hff", 255},
      {"&H8000", -32768},
      {"&H10000", 0},
      {"&HFFFFF", 0},
      {"&H", 0},
      {"&HZ", 0},
      {"&17", 15},
      {"&O17", 15},
      {"&q17", 15},
      {"&18", 1},
      {"&B101", 5},
      {"&b2", 0},
      {"& 17", 0},
      {"&-1", 0},
      {"  &H10", 16},
      {"&H1.5E3", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseNumber(c.text), c.value) << "text '" << c.text << "'";
  }
}

TEST(ParseNumber, ReachesTheExponentLimits) {
  const Case cases[] = {
      {"1E306", 1e306},   {"1E0000306", 1e306}, {"1.25E306", 1.25e306},
      {"1E-306", 1e-306}, {"0.1E-305", 1e-306}, {"-123456789012345678E288", -1.23456789012345678e305},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ParseNumber(c.text) / c.value, 1.0, 1e-15) << "text '" << c.text << "'";
  }
}

TEST(ParseNumber, GivesTheNearestDoubleForOneAndTwoFractionDigits) {
  // Sampled over the range of frequencies: the band-plan bounds and the values
  // around them read exactly as the compiler reads the same decimal text.
  char text[32];
  for (long hundredths = 0; hundredths <= 50000000; hundredths += 997) {
    std::snprintf(text, sizeof text, "%ld.%02ld", hundredths / 100, hundredths % 100);
    ASSERT_EQ(ParseNumber(text), std::strtod(text, nullptr)) << text;
    std::snprintf(text, sizeof text, "%ld.%ld", hundredths / 10, hundredths % 10);
    ASSERT_EQ(ParseNumber(text), std::strtod(text, nullptr)) << text;
  }
}

}  // namespace
}  // namespace dxtally::base
