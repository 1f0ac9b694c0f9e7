/*
 * Converts between UTF-8 bytes and code points. DecodeUtf8 holds the rules for a well-formed
 * sequence; IsOneUtf8Character and LastCodePoint call it and then require that it stopped exactly
 * at the end of the text. AppendUtf8 goes the other way.
 */
#include "tempo/utf8.h"

namespace tempo {

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  // Plain char may be signed, which would make bytes from 0x80 up negative in the comparisons.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t code = 0;
  // The smallest code that needs this many bytes; anything below it is an overlong form.
  char32_t least = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    ++pos;
    return std::nullopt;
  }
  // Must come before the loop, which reads the continuation bytes without checking the end.
  if (pos + length > text.size()) {
    ++pos;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      // Steps over the lead byte only, since the byte that didn't fit may start a sequence of its
      // own.
      ++pos;
      return std::nullopt;
    }
    // Each continuation byte adds six bits: D9 AB gives 0x19, then 0x19 << 6 | 0x2B = 0x66B.
    code = (code << 6) | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return code;
}

bool IsOneUtf8Character(std::string_view text) {
  std::size_t pos = 0;
  // The order matters: DecodeUtf8 needs a byte to read, and pos means something only after it has
  // run.
  return !text.empty() && DecodeUtf8(text, pos) && pos == text.size();
}

std::optional<char32_t> LastCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // A sequence is at most four bytes: try each possible start from the nearest.
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    std::size_t pos = text.size() - back;
    if ((static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) continue;
    const auto code = DecodeUtf8(text, pos);
    // A sequence that ends early leaves stray continuation bytes behind it, so the text's end
    // isn't well formed.
    if (code && pos == text.size()) return code;
    break;
  }
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace tempo
