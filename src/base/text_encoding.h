#pragma once

// Bytes to UTF-8, the one way for both wings: code page 437 (the node's
// files and the node run's messages) by its table, and other text (spot
// comments, names from cty.dat) kept where it is UTF-8, each stray byte
// taken as Latin-1.

#include <cstddef>
#include <string>
#include <string_view>

namespace dxtally::base {

// The length of the well-formed UTF-8 sequence at the front of `text`: 1 to
// 4, or 0 where none starts there (an empty text, a stray continuation byte,
// an overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text);

// Whether all of `bytes` is well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

// Appends the code point as UTF-8 (at most U+10FFFF).
void AppendCodePoint(std::string& out, char32_t code);

// Appends `bytes` as UTF-8: each well-formed sequence as it is, each other
// byte as the Latin-1 character of its value (0xE9 is "é"). Per byte, so
// that one stray byte in a comment leaves its UTF-8 characters whole.
void AppendUtf8(std::string& out, std::string_view bytes);
std::string AsUtf8(std::string_view bytes);

// The character of a code page 437 byte.
char32_t CodePage437Character(unsigned char byte);

// Appends code page 437 bytes as UTF-8.
void AppendUtf8FromCodePage437(std::string& out, std::string_view bytes);
std::string Utf8FromCodePage437(std::string_view bytes);

}  // namespace dxtally::base
