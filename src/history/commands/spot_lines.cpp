#include "history/commands/spot_lines.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "base/printable.h"
#include "base/text_encoding.h"
#include "history/utc/utc_time.h"

namespace dxtally::history::commands {
namespace {

void AppendFrequency(std::string& out, double frequency) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), frequency, std::chars_format::fixed);
  out.append(text.data(), result.ptr);
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.push_back(' ');
}

void AppendSpotter(std::string& out, const Spot& spot) {
  if (spot.format == SourceFormat::kNodeDatabase) {
    base::AppendUtf8FromCodePage437(out, spot.spotter);
  } else {
    out.append(spot.spotter);
  }
}

void AppendPosition(std::string& out, const Spot& spot) {
  out.append(spot.source);
  out.push_back(spot.format == SourceFormat::kNodeDatabase ? '@' : ':');
  out.append(std::to_string(spot.position));
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out.push_back('"');
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      std::array<char, 8> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", byte);
      out.append(escape.data(), 6);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

void AppendCsvField(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(utf8);
    return;
  }
  out.push_back('"');
  for (const char c : utf8) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

void AppendSpotHeader(std::string& out, SpotStyle style) {
  switch (style) {
    case SpotStyle::kTable:
      out.append("time              frequency  dx           spotter      band   mode    skimmer comment\n");
      break;
    case SpotStyle::kCsv: out.append("time,frequency,dx,spotter,comment,band,mode,skimmer,source\n"); break;
    case SpotStyle::kJson: break;
  }
}

void AppendSpotLine(std::string& out, const Spot& spot, const plan::Plan& plan, SpotStyle style) {
  const std::string time = spot.time == kNoTime ? std::string() : utc::FormatUtcTime(spot.time);
  const std::string_view band = plan::BandName(plan, spot.band);
  const std::string_view mode = spot.mode == Mode::kNone ? std::string_view() : plan::ModeName(spot.mode);
  std::string spotter;
  AppendSpotter(spotter, spot);
  std::string comment;
  base::AppendUtf8(comment, spot.comment);
  switch (style) {
    case SpotStyle::kTable: {
      // "2026-03-01T00:14:00Z" shown as "2026-03-01 00:14".
      std::string shown = time.empty() ? std::string("-") : time.substr(0, 16);
      if (!time.empty()) shown[10] = ' ';
      AppendPadded(out, shown, 17);
      std::string frequency;
      AppendFrequency(frequency, spot.frequency);
      if (frequency.find('.') == std::string::npos) frequency.append(".0");
      if (frequency.size() < 10) out.append(10 - frequency.size(), ' ');
      out.append(frequency).append(" ");
      // A control byte would reach the terminal as it is: shown escaped, as
      // the node run's messages show one; CSV and JSON keep the data.
      AppendPadded(out, spot.dx.empty() ? "-" : spot.dx, 12);
      AppendPadded(out, base::Printable(spotter), 12);
      AppendPadded(out, band, 6);
      AppendPadded(out, mode.empty() ? "-" : mode, 7);
      AppendPadded(out, spot.skimmer ? "skimmer" : "", 7);
      out.append(base::Printable(comment));
      while (!out.empty() && out.back() == ' ') out.pop_back();
      break;
    }
    case SpotStyle::kCsv:
      out.append(time).push_back(',');
      AppendFrequency(out, spot.frequency);
      out.push_back(',');
      AppendCsvField(out, spot.dx);
      out.push_back(',');
      AppendCsvField(out, spotter);
      out.push_back(',');
      AppendCsvField(out, comment);
      out.push_back(',');
      out.append(band).push_back(',');
      out.append(mode).push_back(',');
      out.append(spot.skimmer ? "yes" : "no").push_back(',');
      {
        std::string position;
        AppendPosition(position, spot);
        AppendCsvField(out, position);
      }
      break;
    case SpotStyle::kJson:
      out.append("{\"time\":");
      if (time.empty()) {
        out.append("null");
      } else {
        AppendJsonString(out, time);
      }
      out.append(",\"frequency\":");
      AppendFrequency(out, spot.frequency);
      out.append(",\"dx\":");
      AppendJsonString(out, spot.dx);
      out.append(",\"spotter\":");
      AppendJsonString(out, spotter);
      out.append(",\"comment\":");
      AppendJsonString(out, comment);
      out.append(",\"band\":");
      AppendJsonString(out, band);
      out.append(",\"mode\":");
      if (mode.empty()) {
        out.append("null");
      } else {
        AppendJsonString(out, mode);
      }
      out.append(",\"skimmer\":").append(spot.skimmer ? "true" : "false");
      out.append(",\"source\":");
      {
        std::string position;
        AppendPosition(position, spot);
        std::string utf8;
        base::AppendUtf8(utf8, position);
        AppendJsonString(out, utf8);
      }
      out.push_back('}');
      break;
  }
  out.push_back('\n');
}

}  // namespace dxtally::history::commands
