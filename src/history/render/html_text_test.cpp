#include "history/render/html_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace dxtally::history::render {
namespace {

TEST(EscapeHtml, MarkupCharactersBecomeReferencesAndOtherBytesLatin1OrTheReplacement) {
  const struct {
    std::string_view text;
    std::string_view expected;
  } cases[] = {
      {"DL1ABC", "DL1ABC"},
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"a&b \"c\"", "a&amp;b &quot;c&quot;"},
      {"", ""},
      // Well-formed UTF-8 stays as it is: two, three and four bytes.
      {"\xC3\xA9\xE2\x80\x93\xF0\x9F\x93\xA1", "\xC3\xA9\xE2\x80\x93\xF0\x9F\x93\xA1"},
      // Bytes that are not UTF-8 are Latin-1 (a name from cty.dat), save the C1
      // controls: code page 437's é (0x82) is one, Latin-1's é (0xE9) is é.
      // An overlong slash, a surrogate and a sequence cut short are bytes of
      // their own.
      {"Cura\xE7"
       "ao \x82t\xE9",
       "Cura\xC3\xA7"
       "ao \xEF\xBF\xBDt\xC3\xA9"},
      {"\x80", "\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xEF\xBF\xBD"},
      {"x\xE2\x80", "x\xC3\xA2\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xC3\xB4\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      // Control characters are not allowed in HTML text; tab and line ends are.
      {std::string_view("a\0b\x1B\x7F\t\n", 7),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD\t\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.expected) << c.text;
}

TEST(NumberTexts, GroupsChangesAndSvgCoordinates) {
  const std::string nnbsp = "\xE2\x80\xAF";
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1" + nnbsp + "000");
  EXPECT_EQ(GroupedCount(1234567), "1" + nnbsp + "234" + nnbsp + "567");
  EXPECT_EQ(GroupedCount(std::numeric_limits<std::uint64_t>::max()),
            "18" + nnbsp + "446" + nnbsp + "744" + nnbsp + "073" + nnbsp + "709" + nnbsp + "551" + nnbsp + "615");

  const std::string minus = "\xE2\x88\x92";
  EXPECT_EQ(ChangeText(112, 100), "+12 (+12.0 %)");
  EXPECT_EQ(ChangeText(50, 100), minus + "50 (" + minus + "50.0 %)");
  EXPECT_EQ(ChangeText(100, 100), "0 (0.0 %)");
  EXPECT_EQ(ChangeText(0, 0), "0 (0.0 %)");
  EXPECT_EQ(ChangeText(7, 0), "new");
  EXPECT_EQ(ChangeText(0, 3), minus + "3 (" + minus + "100.0 %)");
  EXPECT_EQ(ChangeText(1, 3), minus + "2 (" + minus + "66.7 %)");

  EXPECT_EQ(PercentText(12.25), "12.2 %");
  EXPECT_EQ(PercentText(100.0), "100.0 %");

  EXPECT_EQ(SvgNumber(0), "0");
  EXPECT_EQ(SvgNumber(12.5), "12.5");
  EXPECT_EQ(SvgNumber(1.0 / 3), "0.33");
  EXPECT_EQ(SvgNumber(-0.001), "0");
  EXPECT_EQ(SvgNumber(480), "480");
  EXPECT_EQ(SvgNumber(std::numeric_limits<double>::quiet_NaN()), "0");
}

}  // namespace
}  // namespace dxtally::history::render
