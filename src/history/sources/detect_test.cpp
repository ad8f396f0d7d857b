// Format detection from a file's first lines.

#include "history/sources/detect.h"

#include <gtest/gtest.h>

#include <string>

namespace dxtally::history::sources {
namespace {

// Adds no line ends, so the line passed in must carry its own.
std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

TEST(DetectFormat, TheFirstLinesThatAreNotBlankOrLoginText) {
  const struct {
    std::string head;
    std::optional<SourceFormat> format;
  } cases[] = {
      {"callsign,de_pfx,de_cont,freq,band,dx,dx_pfx,dx_cont,mode,db,date,speed,tx_mode\r\nDF2CK,DL,...",
       SourceFormat::kRbn},
      {"\n\n14025.0^K1ABC^1772323200^^N0CALL^1^2\n", SourceFormat::kDxSpider},
      {"7074.0^K1ABC^1772323200^^N0CALL", SourceFormat::kDxSpider},
      {"Please enter your call: N0CALL\nHello\nN0CALL de NODE 15-Dec-2025 14:48Z >\nDX de K1ABC: 14025.0 W1AW 1200Z\n",
       SourceFormat::kTelnet},
      {Lines(49, "login banner\n") + "DX de K1ABC: 14025.0 W1AW 1200Z\n", SourceFormat::kTelnet},
      {Lines(50, "login banner\n") + "DX de K1ABC: 14025.0 W1AW 1200Z\n", std::nullopt},
      // Three '^' fields, or a first field that is no frequency: not DXSpider.
      {"14025.0^K1ABC^1772323200^x\n", std::nullopt},
      {"TOTALS^14020^0^0^2925^348^61\n", std::nullopt},
      {"", std::nullopt},
      {"\n \n", std::nullopt},
  };
  for (const auto& c : cases) {
    // The start of the head identifies the failing case without printing fifty banner lines.
    EXPECT_EQ(DetectFormat(c.head), c.format) << c.head.substr(0, 60);
  }
}

}  // namespace
}  // namespace dxtally::history::sources
