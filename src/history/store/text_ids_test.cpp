#include "history/store/text_ids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dxtally::history::store {
namespace {

// Texts that a slot could mistake for one another: empty, prefixes, one byte
// apart, either side of the length a slot holds itself, bytes that are not
// text, and long comments that share their first 16 bytes.
std::vector<std::string> Neighbours() {
  return {
      "",
      "K1ABC",
      "K1ABC/P",
      "K1ABD",
      "1ABC",
      "EA8/DL1ABCDE/MM1",
      "EA8/DL1ABCDE/MM2",
      "EA8/DL1ABCDE/MM12",
      "EA8/DL1ABCDE/MM13",
      std::string("\0\0", 2),
      std::string("\0", 1),
      "FT8 -4dB from JO74 Good signal here",
      "FT8 -4dB from JO74 Good signal herf",
      "FT8 -4dB from JO74",
      "FT8 -4dB from JO7",
  };
}

TEST(TextIds, FindsEachTextsOwnIdAndNoneForAnother) {
  const std::vector<std::string> texts = Neighbours();
  TextIds ids;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_FALSE(FindId(ids, texts[i]).has_value());
    AddId(ids, texts[i], static_cast<std::int64_t>(100 + i));
    for (std::size_t j = 0; j < texts.size(); ++j) {
      const auto found = FindId(ids, texts[j]);
      if (j <= i) {
        EXPECT_EQ(found, std::optional<std::int64_t>(100 + j)) << texts[j];
      } else {
        EXPECT_FALSE(found.has_value()) << texts[j];
      }
    }
  }
}

// Enough texts to grow the table several times over: every one keeps its
// id, and a cleared table knows none of them but takes them again.
TEST(TextIds, KeepsEveryIdAsItGrowsAndForgetsThemAllWhenCleared) {
  std::vector<std::string> texts;
  texts.reserve(20000);
  for (int i = 0; i < 20000; ++i) {
    texts.push_back((i % 3 == 0 ? "comment number " : "DL") + std::to_string(i) + (i % 2 == 0 ? "/P" : ""));
  }
  TextIds ids;
  for (std::size_t i = 0; i < texts.size(); ++i) AddId(ids, texts[i], static_cast<std::int64_t>(i) + 1);
  EXPECT_EQ(ids.size, texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(FindId(ids, texts[i]), std::optional<std::int64_t>(static_cast<std::int64_t>(i) + 1)) << texts[i];
  }
  EXPECT_FALSE(FindId(ids, "DL20000").has_value());
  Clear(ids);
  EXPECT_EQ(ids.size, 0U);
  for (const std::string& text : texts) ASSERT_FALSE(FindId(ids, text).has_value()) << text;
  AddId(ids, texts.back(), 7);
  EXPECT_EQ(FindId(ids, texts.back()), std::optional<std::int64_t>(7));
}

}  // namespace
}  // namespace dxtally::history::store
