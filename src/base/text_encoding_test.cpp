#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace dxtally::base {
namespace {

TEST(TextEncoding, WellFormedUtf8PassesAndAnythingElseIsLatin1) {
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},
      {"\xf0\x9f\x93\xbb", "\xf0\x9f\x93\xbb"},
      {"US-1044\xa0Lake", "US-1044\xc2\xa0Lake"},
      // A lone lead byte, an overlong form, a surrogate, past U+10FFFF.
      {"\xc3", "\xc3\x83"},
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
      {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
      // One stray byte leaves the UTF-8 around it whole.
      {"caf\xc3\xa9 \xe9t\xe9", "caf\xc3\xa9 \xc3\xa9t\xc3\xa9"},
      {"\xf0\x9f\x93\xbb\x80", "\xf0\x9f\x93\xbb\xc2\x80"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendUtf8(out, c.bytes);
    EXPECT_EQ(out, c.utf8) << c.bytes;
    EXPECT_EQ(IsUtf8(c.bytes), c.bytes == c.utf8) << c.bytes;
    EXPECT_TRUE(IsUtf8(out)) << c.bytes;
  }
}

TEST(TextEncoding, CodePage437) {
  std::string out;
  AppendUtf8FromCodePage437(out,
                            "\x8e"
                            "K1\x80\xb0\xe1\xff");
  EXPECT_EQ(out, "\xc3\x84K1\xc3\x87\xe2\x96\x91\xc3\x9f\xc2\xa0");
}

}  // namespace
}  // namespace dxtally::base
