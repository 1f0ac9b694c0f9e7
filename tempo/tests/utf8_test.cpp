/*
 * Runs IsOneUtf8Character over a table of byte strings: single characters of one to four bytes,
 * which it accepts, and empty, multiple or malformed ones, which it refuses.
 */
#include "tempo/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tempo {
namespace {

struct Utf8Row {
  const char* name;
  // Views a string literal, which lives as long as the program, so copies of the row stay valid.
  std::string_view text;
  bool one_character;
};
void PrintTo(const Utf8Row& row, std::ostream* out) { *out << row.name; }

class OneCharacter : public testing::TestWithParam<Utf8Row> {};

TEST_P(OneCharacter, IsDecided) { EXPECT_EQ(IsOneUtf8Character(GetParam().text), GetParam().one_character); }

// The malformed rows each break one rule: C0 AE would decode to 0x2E, the point, in two bytes; ED
// A0 80 to the surrogate U+D800; F4 90 80 80 to U+110000; E2 8E lacks the third byte of U+2396.
INSTANTIATE_TEST_SUITE_P(
    Utf8, OneCharacter,
    testing::Values(Utf8Row{"Point", ".", true}, Utf8Row{"Comma", ",", true},
                    Utf8Row{"TwoBytes", "\u066B", true},       // ARABIC DECIMAL SEPARATOR
                    Utf8Row{"ThreeBytes", "\u2396", true},     // DECIMAL SEPARATOR KEY SYMBOL
                    Utf8Row{"FourBytes", "\U0001D7CE", true},  // MATHEMATICAL BOLD DIGIT ZERO
                    Utf8Row{"Empty", "", false}, Utf8Row{"TwoAscii", ",'", false},
                    // two code points, though it looks like one letter
                    Utf8Row{"CombiningSequence", "e\u0301", false},
                    Utf8Row{"OverlongPoint", "\xC0\xAE", false},
                    Utf8Row{"Surrogate", "\xED\xA0\x80", false},
                    Utf8Row{"AboveUnicode", "\xF4\x90\x80\x80", false},
                    Utf8Row{"Truncated", "\xE2\x8E", false},
                    Utf8Row{"LoneContinuation", "\x80", false},
                    Utf8Row{"Latin1Byte", "\xB7", false}),
    [](const testing::TestParamInfo<Utf8Row>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tempo
