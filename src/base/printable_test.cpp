#include "base/printable.h"

#include <gtest/gtest.h>

namespace dxtally::base {
namespace {

TEST(Printable, EscapesControlCharactersAndKeepsEveryOtherByte) {
  const struct {
    std::string_view text;
    std::string_view shown;
  } cases[] = {
      {"packclus/dx.dat", "packclus/dx.dat"},
      {"two\nlines", "two\\nlines"},
      {"cr\r tab\t", "cr\\r tab\\t"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string_view("nul\0here", 8), "nul\\x00here"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \\dos", "caf\xc3\xa9 \\dos"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace dxtally::base
