// The field rules every text format shares.

#include "history/sources/fields.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace dxtally::history::sources {
namespace {

// What the rule for a frequency says, written the long way: from_chars on
// the trimmed field, then finite and positive.
const char* FrequencyTheLongWay(std::string_view text, double& frequency) {
  // The same steps as TakeFrequency but without its quick path, so a difference between the two
  // points at that path.
  text = TrimBlanks(text);
  if (text.empty()) return "no frequency";
  const char* end = text.data() + text.size();
  // With the fixed format "1e5" reads as 1 and stops at the 'e'. A leading '-' is read, a leading
  // '+' is not.
  const auto [next, error] = std::from_chars(text.data(), end, frequency, std::chars_format::fixed);
  // from_chars succeeds on a good prefix, so the end must be checked too: "14 025" reads as 14 and
  // stops at the blank.
  if (error != std::errc() || next != end) return "frequency is not a number";
  // from_chars reads "inf" and "nan" without an error; this line is what turns them away.
  if (!std::isfinite(frequency) || !(frequency > 0.0)) return "frequency is not a finite positive number";
  return nullptr;
}

void ExpectSameFrequency(const std::string& text) {
  double quick = -1.0;
  double expected = -1.0;
  const char* reason = TakeFrequency(text, quick);
  const char* expectedReason = FrequencyTheLongWay(text, expected);
  // Compared as texts, with "ok" for null, because a std::string cannot be made from a null
  // pointer.
  ASSERT_EQ(reason == nullptr ? std::string("ok") : std::string(reason),
            expectedReason == nullptr ? std::string("ok") : std::string(expectedReason))
      << text;
  // After a rejection the two numbers are not compared: only a good field promises a value.
  if (reason == nullptr) {
    // No tolerance: the quick division must give the very double that from_chars gives.
    EXPECT_EQ(quick, expected) << text;
  }
}

// The list covers signs, blanks, lone points and the limits of the quick path. 9007199254740992 is
// 2^53, the first integer that path refuses, and a field of more than 16 digits, leading zeros
// included, leaves it as well.
TEST(Fields, AFrequencyReadsAsFromCharsReadsIt) {
  for (const std::string text : {"14025.1",
                                 " 7074 ",
                                 "0.1",
                                 "1.",
                                 ".5",
                                 ".",
                                 "",
                                 "  ",
                                 "0",
                                 "0.0",
                                 "-7074.0",
                                 "+7074.0",
                                 "1e5",
                                 "inf",
                                 "nan",
                                 "7074.0.1",
                                 "14 025",
                                 "00000000000000000014025.3",
                                 "9007199254740993",
                                 "9007199254740992",
                                 "1234567890123456.7",
                                 "0.0000000000000000000001",
                                 "0.00000000000000000000001",
                                 "10489550.25",
                                 "144300.000"}) {
    ExpectSameFrequency(text);
  }
  // 1 with 320 zeros is beyond the largest double, about 1.8e308, so both ways must call it no
  // number.
  ExpectSameFrequency("1" + std::string(320, '0'));
  // Every tenth, hundredth and thousandth of a range wide enough to hold
  // each way a double can round.
  std::uint64_t state = 1;
  for (int i = 0; i < 200000; ++i) {
    // A linear congruential generator that wraps modulo 2^64. The fixed start gives the same
    // fields on every run, and the shifts below skip the low bits, which repeat soonest.
    state = state * 6364136223846793005u + 1442695040888963407u;
    const std::uint64_t digits = (state >> 20) % 100000000000u;
    // 0 to 11 decimals. With the padding a field has at most 12 digits, so all of these take the
    // quick path.
    const int decimals = static_cast<int>((state >> 8) % 12);
    std::string text = std::to_string(digits);
    if (decimals > 0) {
      if (static_cast<int>(text.size()) <= decimals)
        text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
      // Digits 7 with 3 decimals: padded to "0007", then the point goes in at 4 - 3 = 1, which
      // gives "0.007".
      text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
    }
    ExpectSameFrequency(text);
  }
}

TEST(Fields, ACallIsTrimmedAndUpperCasedOrRejected) {
  const struct {
    const char* text;
    const char* call;  // nullptr: the reason instead
    const char* reason;
  } cases[] = {
      {" dl1abc/p ", "DL1ABC/P", nullptr},
      {"K1ABC-#", "K1ABC-#", nullptr},
      {"\t", nullptr, "empty"},
      {"", nullptr, "empty"},
      {"K1 ABC", nullptr, "byte"},
      {"K1\xc3\xa9", nullptr, "byte"},
      {"K1_AB", nullptr, "byte"},
  };
  for (const auto& c : cases) {
    // Starts with an old value, so that a good call must replace it whole.
    std::string call = "OLD";
    const char* reason = TakeCall(c.text, call, "empty", "byte");
    if (c.call != nullptr) {
      EXPECT_EQ(reason, nullptr) << c.text;
      EXPECT_EQ(call, c.call);
    } else {
      // `call` is not checked here: a bad byte is found while copying, when part of the old text
      // is already overwritten.
      EXPECT_STREQ(reason, c.reason) << c.text;
    }
  }
}

// The largest value ends in 7. For that digit the limit before the last step is
// 922337203685477580, which the digits so far just meet; for an 8 it is one less, so the next
// number up is refused before it can overflow.
TEST(Fields, AnIntegerIsWholeDigitsThatFit) {
  const struct {
    const char* text;
    bool taken;
    std::int64_t value;
  } cases[] = {
      {"1772323200", true, 1772323200},
      {"0007", true, 7},
      {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
      {"-5", false, 0},
      {"+5", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {" 12", false, 0},
  };
  for (const auto& c : cases) {
    // No accepted text gives a negative number, so -1 shows up if a success leaves the value
    // unset.
    std::int64_t value = -1;
    EXPECT_EQ(TakeInteger(c.text, value), c.taken) << c.text;
    if (c.taken) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace dxtally::history::sources
