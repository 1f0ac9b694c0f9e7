/*
 * Checks UTF-8 decoding and encoding, and two questions asked of a whole text: whether it is
 * exactly one code point, and which code point ends it. Four tables, one per function, pair inputs
 * with expected results; each has its own fixture class and a test body that makes the call for
 * one row. A last test ties decoding, encoding and the final code point together by appending each
 * code point that has a UTF-8 form and reading it back.
 */
#include "tempo/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tempo {
namespace {

struct Utf8Row {
  const char* name;
  std::string_view text;
  bool one_character;
};
// googletest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const Utf8Row& row, std::ostream* out) { *out << row.name; }

// Empty, but needed as a suite of its own: the class name joins the test body to its table, and
// lets the tables share the prefix Utf8.
class OneCharacter : public testing::TestWithParam<Utf8Row> {};

TEST_P(OneCharacter, IsDecided) { EXPECT_EQ(IsOneUtf8Character(GetParam().text), GetParam().one_character); }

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

// Decoding starts at from, and pos must stand at to afterwards: past the whole sequence on
// success, at from + 1 on failure.
struct DecodeRow {
  const char* name;
  std::string_view text;
  std::size_t from;
  // nullopt means failure; a decoded NUL is a present value of 0, so the two stay distinct.
  std::optional<char32_t> code;
  std::size_t to;
};
void PrintTo(const DecodeRow& row, std::ostream* out) { *out << row.name; }

class Decode : public testing::TestWithParam<DecodeRow> {};

TEST_P(Decode, GivesTheCodePointAndMovesPastIt) {
  const DecodeRow& row = GetParam();
  std::size_t pos = row.from;
  EXPECT_EQ(DecodeUtf8(row.text, pos), row.code);
  EXPECT_EQ(pos, row.to);
}

// A malformed sequence moves one byte, so that the next byte is read on its
// own: a lead byte cut short or followed by a non-continuation.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decode,
    testing::Values(DecodeRow{"Ascii", "a", 0, U'a', 1},
                    DecodeRow{"Nul", std::string_view("\0", 1), 0, U'\0', 1},
                    DecodeRow{"TwoBytes", "\u066B", 0, U'\u066B', 2},
                    DecodeRow{"ThreeBytes", "\u2396", 0, U'\u2396', 3},
                    DecodeRow{"FourBytes", "\U0001D7CE", 0, U'\U0001D7CE', 4},
                    DecodeRow{"FromTheMiddle", "a\u00E9b", 1, U'\u00E9', 3},
                    DecodeRow{"LeavesTheRest", "\u00E9b", 0, U'\u00E9', 2},
                    DecodeRow{"LowestOfTwo", "\xC2\x80", 0, U'\u0080', 2},
                    DecodeRow{"LowestOfThree", "\xE0\xA0\x80", 0, U'\u0800', 3},
                    DecodeRow{"LowestOfFour", "\xF0\x90\x80\x80", 0, U'\U00010000', 4},
                    DecodeRow{"Highest", "\xF4\x8F\xBF\xBF", 0, U'\U0010FFFF', 4},
                    DecodeRow{"OverlongTwo", "\xC0\xAE", 0, std::nullopt, 1},
                    DecodeRow{"OverlongThree", "\xE0\x80\xAE", 0, std::nullopt, 1},
                    DecodeRow{"OverlongFour", "\xF0\x80\x80\xAE", 0, std::nullopt, 1},
                    DecodeRow{"Surrogate", "\xED\xA0\x80", 0, std::nullopt, 1},
                    DecodeRow{"AboveUnicode", "\xF4\x90\x80\x80", 0, std::nullopt, 1},
                    DecodeRow{"Truncated", "\xE2\x8E", 0, std::nullopt, 1},
                    DecodeRow{"TruncatedAtTheEnd", "a\xE2", 1, std::nullopt, 2},
                    DecodeRow{"NotAContinuation", "\xC3(", 0, std::nullopt, 1},
                    DecodeRow{"LoneContinuation", "\x80", 0, std::nullopt, 1},
                    DecodeRow{"FiveByteLead", "\xF8\x88\x80\x80\x80", 0, std::nullopt, 1},
                    DecodeRow{"ByteFF", "\xFF", 0, std::nullopt, 1}),
    [](const testing::TestParamInfo<DecodeRow>& row) { return std::string(row.param.name); });

struct LastRow {
  const char* name;
  std::string_view text;
  // nullopt both for an empty text and for a malformed end, even with a good character before it:
  // 61 E2 8E does not give the letter a.
  std::optional<char32_t> code;
};
void PrintTo(const LastRow& row, std::ostream* out) { *out << row.name; }

class Last : public testing::TestWithParam<LastRow> {};

TEST_P(Last, IsTheFinalWellFormedSequence) { EXPECT_EQ(LastCodePoint(GetParam().text), GetParam().code); }

// In OneContinuationTooMany the bytes F0 9D 9F 8E are already complete, so the final 80 belongs to
// no sequence, and the character before it must not be given as the last.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Last,
    testing::Values(LastRow{"Empty", "", std::nullopt}, LastRow{"Ascii", "ab", U'b'},
                    LastRow{"OnlyOne", ".", U'.'},
                    LastRow{"TwoBytes", "x\u066B", U'\u066B'},
                    LastRow{"ThreeBytes", "x\u2396", U'\u2396'},
                    LastRow{"FourBytes", "x\U0001D7CE", U'\U0001D7CE'},
                    LastRow{"AsciiAfterTwoBytes", "\u00E9.", U'.'},
                    // the combining mark, not the letter it joins
                    LastRow{"CombiningSequence", "e\u0301", U'\u0301'},
                    LastRow{"Truncated", "a\xE2\x8E", std::nullopt},
                    LastRow{"LoneLead", "a\xC3", std::nullopt},
                    LastRow{"Latin1Byte", "caf\xE9", std::nullopt},
                    LastRow{"LoneContinuation", "a\x80", std::nullopt},
                    LastRow{"OneContinuationTooMany", "\U0001D7CE\x80", std::nullopt},
                    LastRow{"Overlong", "a\xC0\xAE", std::nullopt},
                    LastRow{"Surrogate", "a\xED\xA0\x80", std::nullopt},
                    LastRow{"AboveUnicode", "a\xF4\x90\x80\x80", std::nullopt}),
    [](const testing::TestParamInfo<LastRow>& row) { return std::string(row.param.name); });

// The length grows after 7F, 7FF and FFFF. For U+066B the upper bits, 19, are joined to C0 and the
// low six, 2B, to 80, giving D9 AB.
struct AppendRow {
  const char* name;
  char32_t code;
  std::string_view bytes;
};
void PrintTo(const AppendRow& row, std::ostream* out) { *out << row.name; }

class Append : public testing::TestWithParam<AppendRow> {};

TEST_P(Append, AddsTheShortestSequenceAfterTheText) {
  // Starts with text in place to show that the bytes are added after it and do not replace it.
  std::string out = "x";
  AppendUtf8(out, GetParam().code);
  EXPECT_EQ(out, "x" + std::string(GetParam().bytes));
}

// Each length at its bounds.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Append,
    testing::Values(AppendRow{"Nul", U'\0', std::string_view("\0", 1)},
                    AppendRow{"Ascii", U'A', "A"}, AppendRow{"HighestOfOne", U'\x7F', "\x7F"},
                    AppendRow{"LowestOfTwo", U'\u0080', "\xC2\x80"},
                    AppendRow{"ArabicSeparator", U'\u066B', "\xD9\xAB"},
                    AppendRow{"HighestOfTwo", U'\u07FF', "\xDF\xBF"},
                    AppendRow{"LowestOfThree", U'\u0800', "\xE0\xA0\x80"},
                    AppendRow{"Replacement", U'\uFFFD', "\xEF\xBF\xBD"},
                    AppendRow{"HighestOfThree", U'\uFFFF', "\xEF\xBF\xBF"},
                    AppendRow{"LowestOfFour", U'\U00010000', "\xF0\x90\x80\x80"},
                    AppendRow{"Highest", U'\U0010FFFF', "\xF4\x8F\xBF\xBF"}),
    [](const testing::TestParamInfo<AppendRow>& row) { return std::string(row.param.name); });

// Covers 1112064 code points: 110000 hexadecimal less the 2048 surrogates. ASSERT ends the test at
// the first failure, so one mistake does not report a million times.
TEST(Utf8, EveryCodePointDecodesAsItWasAppended) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // no UTF-8 form
    std::string text;
    AppendUtf8(text, code);
    std::size_t pos = 0;
    const std::optional<char32_t> decoded = DecodeUtf8(text, pos);
    ASSERT_EQ(decoded, code) << std::hex << static_cast<unsigned long>(code);
    ASSERT_EQ(pos, text.size()) << std::hex << static_cast<unsigned long>(code);
    // With a letter in front, the answer must be the whole last sequence, neither the letter nor a
    // lone trailing byte.
    ASSERT_EQ(LastCodePoint("a" + text), code) << std::hex << static_cast<unsigned long>(code);
  }
}

}  // namespace
}  // namespace tempo
