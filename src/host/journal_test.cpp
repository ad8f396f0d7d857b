#include "host/journal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text_encoding.h"

#ifndef _WIN32
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dxtally::host {
namespace {

using base::Utf8FromCodePage437;

TEST(JournalLines, EachLineTakesItsPriorityAndBlankLinesAreLeftOut) {
  struct Case {
    std::string bytes;
    JournalPriority priority;
    bool codePage437;
    std::string expected;
  };
  const Case cases[] = {
      {"qrx.....\n", JournalPriority::kInfo, true, "<6>qrx.....\n"},
      {"\nError 53  at pgm-ctr: 2 \ndxtally: packclus/dx.dat: no such file\n", JournalPriority::kFailure, false,
       "<3>Error 53  at pgm-ctr: 2 \n<3>dxtally: packclus/dx.dat: no such file\n"},
      {"Ha de haber un m\xA1nimo de 6 DX!\n", JournalPriority::kRefusal, true,
       "<4>Ha de haber un m\xC3\xADnimo de 6 DX!\n"},
      // Standard error's paths are the host's bytes, never taken for code
      // page 437.
      {"dxtally: packclus/a\xC3\xB1o: access denied\n", JournalPriority::kFailure, false,
       "<3>dxtally: packclus/a\xC3\xB1o: access denied\n"},
      {"one\n\n\ntwo", JournalPriority::kInfo, false, "<6>one\n<6>two"},
      {"", JournalPriority::kInfo, true, ""},
      {"\n", JournalPriority::kFailure, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JournalLines(c.bytes, c.priority, c.codePage437), c.expected) << c.bytes;
  }
}

TEST(Utf8FromCodePage437, TheReportsCharactersBecomeTheirUnicodeOnes) {
  // The rule, the bar chart's block and axis, the accented Spanish letters.
  EXPECT_EQ(Utf8FromCodePage437("\xC4\xB3\xC5\xB2\xFA"), "\xE2\x94\x80\xE2\x94\x82\xE2\x94\xBC\xE2\x96\x93\xC2\xB7");
  EXPECT_EQ(Utf8FromCodePage437("\xA0\x82\xA1\xA2\xA3\xA4\xA5"),
            "\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB3\xC3\xBA\xC3\xB1\xC3\x91");
  EXPECT_EQ(Utf8FromCodePage437(std::string("a\0\x7F", 3)), std::string("a\0\x7F", 3));
}

#ifndef _WIN32
// The C library's own table of code page 437, byte by byte.
std::string IconvFromCodePage437(const std::string& bytes) {
  iconv_t converter = iconv_open("UTF-8", "IBM437");
  if (reinterpret_cast<std::intptr_t>(converter) == -1) return {};
  std::string in = bytes;
  std::string out(bytes.size() * 4, '\0');
  char* inPointer = in.data();
  std::size_t inLeft = in.size();
  char* outPointer = out.data();
  std::size_t outLeft = out.size();
  const std::size_t converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

TEST(Utf8FromCodePage437, EveryByteAsTheCLibraryConvertsIt) {
  if (IconvFromCodePage437("a").empty()) GTEST_SKIP() << "this C library has no IBM437 conversion";
  for (int code = 0x80; code <= 0xFF; ++code) {
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(Utf8FromCodePage437(byte), IconvFromCodePage437(byte)) << "byte " << code;
  }
}

// Sets JOURNAL_STREAM for the life of the object and restores it after.
struct JournalStreamSetting {
  explicit JournalStreamSetting(const std::string& value) {
    if (const char* old = std::getenv("JOURNAL_STREAM")) saved = old;
    setenv("JOURNAL_STREAM", value.c_str(), 1);
  }
  JournalStreamSetting(const JournalStreamSetting&) = delete;
  JournalStreamSetting& operator=(const JournalStreamSetting&) = delete;
  ~JournalStreamSetting() {
    if (saved.empty()) {
      unsetenv("JOURNAL_STREAM");
    } else {
      setenv("JOURNAL_STREAM", saved.c_str(), 1);
    }
  }
  std::string saved;
};

std::string IdentityOf(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return "?";
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

TEST(IsJournalStream, OnlyTheStreamThatJournalStreamNames) {
  char firstName[] = "/tmp/dxtally-journal.XXXXXX";
  char secondName[] = "/tmp/dxtally-journal.XXXXXX";
  const int first = mkstemp(firstName);
  const int second = mkstemp(secondName);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  unlink(firstName);
  unlink(secondName);
  {
    JournalStreamSetting setting(IdentityOf(first));
    EXPECT_TRUE(IsJournalStream(first));
    EXPECT_FALSE(IsJournalStream(second));
  }
  const std::string identity = IdentityOf(first);
  const std::string other[] = {identity + "x", identity.substr(0, identity.find(':')), ":" + identity, "", "a:b"};
  for (const std::string& value : other) {
    JournalStreamSetting setting(value);
    EXPECT_FALSE(IsJournalStream(first)) << "JOURNAL_STREAM=" << value;
  }
  close(first);
  close(second);
}
#endif

}  // namespace
}  // namespace dxtally::host
