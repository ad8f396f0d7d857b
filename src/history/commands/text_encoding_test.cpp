// UTF-8 output: comments kept where they are UTF-8, else taken as Latin-1;
// the node's calls from code page 437.

#include "history/commands/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace dxtally::history::commands {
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
  };
  for (const auto& c : cases) {
    std::string out;
    AppendUtf8(out, c.bytes);
    EXPECT_EQ(out, c.utf8) << c.bytes;
  }
}

TEST(TextEncoding, CodePage437) {
  std::string out;
  AppendUtf8FromCp437(out,
                      "\x8e"
                      "K1\x80\xb0\xe1\xff");
  EXPECT_EQ(out, "\xc3\x84K1\xc3\x87\xe2\x96\x91\xc3\x9f\xc2\xa0");
}

}  // namespace
}  // namespace dxtally::history::commands
