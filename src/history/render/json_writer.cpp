/*
 * Appends compact JSON to the string in a JsonWriter that the caller owns. Before a key or value
 * is written, BeforeValue decides from the stack of open containers and the afterKey flag whether
 * a comma is due; closing a container pops its entry. Nesting is not checked: the caller must pair
 * each begin with the matching end and write a key before each value in an object.
 */
#include "history/render/json_writer.h"

#include <charconv>
#include <cmath>

#include "base/text_encoding.h"

namespace dxtally::history::render {
namespace {

// Comma before any member but the first; nothing after a key.
void BeforeValue(JsonWriter& w) {
  // In {"a":1,"b":2} the comma comes before the key "b"; the 2 finds the flag set, clears it and
  // adds nothing.
  if (w.afterKey) {
    w.afterKey = false;
    return;
  }
  if (!w.first.empty()) {
    if (!w.first.back()) w.out += ',';
    w.first.back() = false;
  }
}

void AppendEscaped(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text[0]);
    const std::size_t length = base::Utf8SequenceLength(text);
    // Here 0x80 to 0x9F are kept as code points too: 0x80 becomes the bytes C2 80.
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

// Needs an open container, as popping an empty stack is undefined.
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
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // the error code is not looked at.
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

// Works without a writer, so no comma is ever put before the literal.
std::string JsonQuote(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

}  // namespace dxtally::history::render
