#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tempo {

// Well-formed UTF-8 throughout: no overlong form, no surrogate, nothing above
// U+10FFFF.

// Decodes the code point at text[pos] and moves pos past it. A byte that does
// not start a well-formed sequence gives nullopt and moves pos by one byte.
// Precondition: pos < text.size().
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// True when text is exactly one code point: "," and "\u066B" (two bytes) are
// one character each; ",'" and "e\u0301" are two.
bool IsOneUtf8Character(std::string_view text);

// The last code point of text; nullopt when text is empty or does not end in
// a well-formed sequence (then the last byte stands for itself).
std::optional<char32_t> LastCodePoint(std::string_view text);

void AppendUtf8(std::string& out, char32_t code);

}  // namespace tempo
