#include "history/render/json_writer.h"

#include <charconv>
#include <cmath>

namespace dxtally::history::render {
namespace {

// Comma before any member but the first; nothing after a key.
void BeforeValue(JsonWriter& w) {
  if (w.afterKey) {
    w.afterKey = false;
    return;
  }
  if (!w.first.empty()) {
    if (!w.first.back()) w.out += ',';
    w.first.back() = false;
  }
}

// The length of the valid UTF-8 sequence at the front of `text`, 0 if none.
std::size_t Utf8Length(std::string_view text) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned min = 0;
  unsigned code = 0;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    code = b0 & 0x1Fu;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    code = b0 & 0x0Fu;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    code = b0 & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0u) != 0x80) return 0;
    code = (code << 6) | (b & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

void AppendEscaped(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t length = Utf8Length(text);
    if (length == 0) {
      // Latin-1: the byte is the code point, U+0080 to U+00FF.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      text.remove_prefix(1);
      continue;
    }
    if (length > 1) {
      out.append(text.substr(0, length));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
    text.remove_prefix(length);
  }
  out += '"';
}

}  // namespace

void JsonBeginObject(JsonWriter& w) {
  BeforeValue(w);
  w.out += '{';
  w.first.push_back(true);
}

void JsonEndObject(JsonWriter& w) {
  w.out += '}';
  w.first.pop_back();
}

void JsonBeginArray(JsonWriter& w) {
  BeforeValue(w);
  w.out += '[';
  w.first.push_back(true);
}

void JsonEndArray(JsonWriter& w) {
  w.out += ']';
  w.first.pop_back();
}

void JsonKey(JsonWriter& w, std::string_view key) {
  BeforeValue(w);
  AppendEscaped(w.out, key);
  w.out += ':';
  w.afterKey = true;
}

void JsonString(JsonWriter& w, std::string_view text) {
  BeforeValue(w);
  AppendEscaped(w.out, text);
}

void JsonNumber(JsonWriter& w, std::uint64_t value) {
  BeforeValue(w);
  w.out += std::to_string(value);
}

void JsonNumber(JsonWriter& w, std::int64_t value) {
  BeforeValue(w);
  w.out += std::to_string(value);
}

void JsonNumber(JsonWriter& w, double value) {
  BeforeValue(w);
  if (!std::isfinite(value)) {
    w.out += "null";
    return;
  }
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  w.out.append(buffer, result.ptr);
}

void JsonBool(JsonWriter& w, bool value) {
  BeforeValue(w);
  w.out += value ? "true" : "false";
}

void JsonNull(JsonWriter& w) {
  BeforeValue(w);
  w.out += "null";
}

std::string AsUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = Utf8Length(text);
    if (length == 0) {
      const auto c = static_cast<unsigned char>(text[0]);
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
      text.remove_prefix(1);
      continue;
    }
    out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

std::string JsonQuote(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

}  // namespace dxtally::history::render
