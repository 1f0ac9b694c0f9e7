/*
 * Checks the characters WriteTempo produces from digits that are already rounded, so no row
 * depends on rounding or on the separator setting: each passes its own separator.
 */
#include "tempo/write_tempo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tempo {
namespace {

struct WriteRow {
  const char* name;
  // Sign, digits and exponent, read as 0.DIGITS * 10^exponent: "120063" with 3 is 120.063.
  DecimalDigits rounded;
  const char* separator;
  const char* text;
};
void PrintTo(const WriteRow& row, std::ostream* out) { *out << row.name; }

class WriteRows : public testing::TestWithParam<WriteRow> {};

TEST_P(WriteRows, WritesThisText) {
  EXPECT_EQ(WriteTempo(GetParam().rounded, GetParam().separator), GetParam().text);
}

// Places outside the digit string count as zeros on both sides: "1" with -2 gives the decimals
// 001, and eleven digits with exponent 15 gain four zeros before the separator.
INSTANTIATE_TEST_SUITE_P(
    CornerCases, WriteRows,
    testing::Values(
        WriteRow{"ThreeDecimals", {false, "120063", 3}, ".", "120.063 bpm"},
        WriteRow{"DecimalsPaddedWithZeros", {false, "6", 2}, ".", "60.000 bpm"},
        WriteRow{"NegativeWithComma", {true, "6", 2}, ",", "-60,000 bpm"},
        WriteRow{"ZeroIntegerPartIsOneDigit", {false, "5", 0}, ".", "0.500 bpm"},
        WriteRow{"LeadingZerosInTheDecimals", {false, "1", -2}, ".", "0.001 bpm"},
        WriteRow{"Zero", {false, "", 0}, ".", "0.000 bpm"},
        WriteRow{"NegativeZeroHasNoSign", {true, "", 0}, ".", "0.000 bpm"},
        WriteRow{"NoDigitGrouping", {false, "12884901882", 15}, ".", "128849018820000.000 bpm"},
        WriteRow{"IntegerDigitsBeyondTheDigitString", {false, "1", 20}, ".",
                 "10000000000000000000.000 bpm"},
        WriteRow{"NonAsciiSeparator", {false, "120063", 3}, "\u066B", "120\u066B063 bpm"}),
    [](const testing::TestParamInfo<WriteRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tempo
