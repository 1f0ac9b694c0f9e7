// Any bytes as a decimal separator: exactly one well-formed UTF-8 code point
// is taken as it is, anything else gives ".". Checked against the table of
// well-formed byte sequences in the Unicode standard (Table 3-7), written
// here a second time on purpose.
#include <cstdint>
#include <string>
#include <string_view>

#include "tempo/decimal_separator.h"
#include "tempo/utf8.h"

namespace {

struct Range {
  unsigned char low, high;
};

// Rows of Table 3-7: the range of each byte of a well-formed sequence.
constexpr Range kRows[][4] = {
    {{0x00, 0x7F}},
    {{0xC2, 0xDF}, {0x80, 0xBF}},
    {{0xE0, 0xE0}, {0xA0, 0xBF}, {0x80, 0xBF}},
    {{0xE1, 0xEC}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xED, 0xED}, {0x80, 0x9F}, {0x80, 0xBF}},
    {{0xEE, 0xEF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF0, 0xF0}, {0x90, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF1, 0xF3}, {0x80, 0xBF}, {0x80, 0xBF}, {0x80, 0xBF}},
    {{0xF4, 0xF4}, {0x80, 0x8F}, {0x80, 0xBF}, {0x80, 0xBF}},
};
constexpr std::size_t kLengths[] = {1, 2, 3, 3, 3, 3, 4, 4, 4};

bool IsOneCodePoint(std::string_view text) {
  for (std::size_t row = 0; row < std::size(kRows); ++row) {
    if (text.size() != kLengths[row]) continue;
    bool fits = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      fits = fits && byte >= kRows[row][i].low && byte <= kRows[row][i].high;
    }
    if (fits) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool one = IsOneCodePoint(text);
  if (tempo::IsOneUtf8Character(text) != one) __builtin_trap();
  tempo::SetDecimalSeparator(text);
  if (tempo::DecimalSeparator() != (one ? text : std::string_view("."))) __builtin_trap();
  if (one) {
    std::size_t pos = 0;
    const auto code = tempo::DecodeUtf8(text, pos);
    std::string again;
    if (code) tempo::AppendUtf8(again, *code);
    if (!code || pos != text.size() || again != text) __builtin_trap();
  }
  // Every byte of any text is read once, whatever it holds.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t before = pos;
    tempo::DecodeUtf8(text, pos);
    if (pos <= before || pos > text.size()) __builtin_trap();
  }
  tempo::LastCodePoint(text);
  return 0;
}
