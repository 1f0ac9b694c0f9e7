#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace forms {

// Decodes the code point at text[pos] and moves pos past it. A byte that does
// not start a well-formed sequence gives nullopt and moves pos by one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// The last code point of text; nullopt when text is empty or does not end in
// a well-formed sequence (then the last byte stands for itself).
std::optional<char32_t> LastCodePoint(std::string_view text);

void AppendUtf8(std::string& out, char32_t code);

}  // namespace forms
