#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dxtally::base {
namespace {

TEST(NumberText, SignColumnAndSixteenDigitsOfTheStoredValue) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {NumberText(4000.0f), " 4000"},
      {NumberText(0.0f), " 0"},
      {NumberText(-0.0f), " 0"},
      {NumberText(-3.0f), "-3"},
      {NumberText(std::int16_t{6}), " 6"},
      {NumberText(std::int16_t{-32768}), "-32768"},
      {NumberText(std::int64_t{344000}), " 344000"},
      {NumberText(0.5f), " .5"},
      {NumberText(-0.25f), "-.25"},
      {NumberText(0.0625f), " 6.25E-002"},
      {NumberText(1e20), " 1E+020"},
      {NumberText(static_cast<float>(8610.0 / 86)), " 100.1162796020508"},
      {NumberText(static_cast<float>(344010.0 / 86)), " 4000.1162109375"},
      {NumberText(static_cast<float>(1000.0 / 86)), " 11.62790679931641"},
      {NumberText(0.1f), " .1000000014901161"},
      {NumberText(1e-5f), " 9.999999747378752E-006"},
      {NumberText(123456792.0f), " 123456792"},
      {NumberText(1e16f), " 1.000000027256422E+016"},
      {NumberText(std::numeric_limits<float>::max()), " 3.402823466385289E+038"},
      {NumberText(std::numeric_limits<float>::denorm_min()), " 1.401298464324817E-045"},
      // Exact ties at the 16th digit go to the even neighbour.
      {NumberText(1234567890123456.5), " 1234567890123456"},
      {NumberText(1234567890123457.5), " 1234567890123458"},
      {NumberText(std::int64_t{9999999999999999}), " 9999999999999999"},
      {NumberText(std::int64_t{10000000000000000}), " 1E+016"},
      {NumberText(std::int64_t{12345678901234565}), " 1.234567890123456E+016"},
      {NumberText(std::int64_t{12345678901234575}), " 1.234567890123458E+016"},
      {NumberText(std::int64_t{12345678901234565 + 1}), " 1.234567890123457E+016"},
      {NumberText(std::int64_t{99999999999999995}), " 1E+017"},
      {NumberText(std::numeric_limits<std::int64_t>::max()), " 9.223372036854776E+018"},
      {NumberText(std::numeric_limits<std::int64_t>::min()), "-9.223372036854776E+018"},
      {NumberText(std::numeric_limits<float>::infinity()), " INF"},
      {NumberText(-std::numeric_limits<float>::infinity()), "-INF"},
      {NumberText(std::nanf("")), " NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace dxtally::base
