#include "report/using_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace dxtally::report {
namespace {

TEST(UsingFormat, RoundsFromTheNumberTextAndAlignsRight) {
  const struct {
    std::string picture;
    float value;
    std::string expected;
  } cases[] = {
      {"####", 4000, "4000"},
      {"####", 0, "   0"},
      {"####", 34, "  34"},
      {"####", 100.5f, " 101"},  // printf's %4.0f gives " 100"
      {"####", 0.5f, "   1"},    // printf gives "   0"
      {"####", 0.4f, "   0"},
      {"####", -123, "-123"},
      {"####", -0.25f, "  -0"},
      {"####", static_cast<float>(8610.0 / 86), " 100"},
      {"####", 12345, "%12345 "},
      {"####", -1234, "%-1234 "},
      {"####", 1e20f, "%1.000000020040877E+020 "},
      {"###", 999, "999"},
      {"###", 1000, "%1000 "},
      {"###.#", 97.81192f, " 97.8"},
      {"###.#", 100, "100.0"},
      {"###.#", 0, "  0.0"},
      {"###.#", 12.25f, " 12.3"},  // printf gives " 12.2"
      {"###.#", 12.45f, " 12.4"},  // stored as 12.4499998...
      {"###.#", 0.25f, "  0.3"},
      {"###.#", -5.25f, " -5.3"},
      {"###.#", 999.9375f, "999.9"},
      {"###.#", 999.96875f, "%999.96875 "},
      {"###.#", 1247.5f, "%1247.5 "},
      {"###.#", -0.03125f, " -0.0"},
      {"###.#", -99.94f, "-99.9"},
      {"###.#", -99.96f, "%-99.95999908447266 "},
      {"###.#", 0.0625f, "  0.1"},  // from the exponent form 6.25E-002
      {"###.#", 0.04f, "  0.0"},
      {"###.#", 1e-37f, "  0.0"},  // below E-036: zero, blank sign
      {"###.#", -1e-37f, "  0.0"},
      {"###.#", -1e-30f, " -0.0"},
      {"###.#", std::numeric_limits<float>::infinity(), "%INF "},
      {"###.#", -std::numeric_limits<float>::infinity(), "%-INF "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsingFormat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
  }
  EXPECT_EQ(UsingFormat("####", std::int16_t{-999}), "-999");
  EXPECT_EQ(UsingFormat("###", std::int16_t{-100}), "%-100 ");
}

TEST(UsingFormat, SixteenBitValuesFormatAsTheirSinglePrecisionValues) {
  // Every 16-bit value is exact in single precision; the counts take their
  // own path and must give the same bytes, overflow forms included.
  for (std::string_view picture : {"####", "###", "###.#"}) {
    for (int value = -32768; value <= 32767; ++value) {
      ASSERT_EQ(UsingFormat(picture, static_cast<std::int16_t>(value)), UsingFormat(picture, static_cast<float>(value)))
          << picture << " " << value;
    }
  }
}

}  // namespace
}  // namespace dxtally::report
