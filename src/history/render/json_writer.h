#pragma once

// A small JSON writer: objects, arrays, strings, numbers, booleans and null,
// written compactly with commas placed for the caller. Strings are UTF-8; a
// byte that is not part of valid UTF-8 is taken as Latin-1 and written as the
// character it stands for there.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dxtally::history::render {

struct JsonWriter {
  std::string out;
  // One entry per open object or array: true until its first member.
  std::vector<bool> first;
  // Set by JsonKey: the next value is a member's, after its key.
  bool afterKey = false;
};

void JsonBeginObject(JsonWriter& w);
void JsonEndObject(JsonWriter& w);
void JsonBeginArray(JsonWriter& w);
void JsonEndArray(JsonWriter& w);
void JsonKey(JsonWriter& w, std::string_view key);
void JsonString(JsonWriter& w, std::string_view text);
void JsonNumber(JsonWriter& w, std::uint64_t value);
void JsonNumber(JsonWriter& w, std::int64_t value);
// The shortest text that reads back as the same double; null where it is not
// finite, as JSON has no such number.
void JsonNumber(JsonWriter& w, double value);
void JsonBool(JsonWriter& w, bool value);
void JsonNull(JsonWriter& w);

// `text` as a JSON string literal, quotes included.
std::string JsonQuote(std::string_view text);

}  // namespace dxtally::history::render
