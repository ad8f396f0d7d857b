#include "base/spot_record.h"

#include <gtest/gtest.h>

#include <string>

namespace dxtally::base {
namespace {

using namespace std::string_literals;

TEST(SpotterCall, CutsAtTheFirstNulAndFillsWithBlanks) {
  const struct {
    std::string field;
    std::string call;
  } cases[] = {
      {"EA3XYZ\0AB"s, "EA3XYZ   "},
      {"\0EA3XYZAB"s, "         "},
      {"ea3xyz/p\x01"s, "ea3xyz/p\x01"},
      {"EA3XYZ"s, "EA3XYZ"},  // a field cut short by the end of the file stays short
      {""s, ""},
      {"AB\0"s, "AB       "},
      {"EA1ABCDEFGH"s, "EA1ABCDEF"},  // only the field's 9 bytes count
  };
  for (const auto& c : cases) EXPECT_EQ(SpotterCall(c.field), c.call);
}

}  // namespace
}  // namespace dxtally::base
