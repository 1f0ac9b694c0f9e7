/*
 * Rounds 18-digit decimals to three decimals and compares sign, digits and exponent together. The
 * rounding works on the magnitude, so halves go away from zero for both signs, and a result of
 * zero has no digits and exponent 0 but keeps its sign.
 */
#include "tempo/round_to_thousandths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tempo {
namespace {

// Both sides mean 0.digits * 10^exponent, so exponent + 3 digits reach down to the third decimal.
struct RoundRow {
  const char* name;
  DecimalDigits reduced;
  DecimalDigits rounded;
};
void PrintTo(const RoundRow& row, std::ostream* out) { *out << row.name; }

class RoundRows : public testing::TestWithParam<RoundRow> {};

TEST_P(RoundRows, GivesTheseDigits) {
  EXPECT_EQ(RoundToThousandths(GetParam().reduced), GetParam().rounded);
}

// For 120.0625 the exponent 3 keeps six digits, 120062, and the cut 5 raises them to 120063. Zeros
// among the kept digits stay, as in "1000" with exponent 1 for 1.000. When 999999 carries to
// 1000000 there is one more digit, so the exponent goes from 3 to 4; likewise 0.0005 keeps no
// digit and becomes "1" with exponent -2, which is 0.001.
INSTANTIATE_TEST_SUITE_P(
    CornerCases, RoundRows,
    testing::Values(
        RoundRow{"NothingToCut", {false, "128849018820000000", 15}, {false, "128849018820000000", 15}},
        RoundRow{"HalfwayAtThirdDecimalGoesUp", {false, "120062500000000000", 3}, {false, "120063", 3}},
        RoundRow{"BelowHalfwayIsDropped", {false, "120062499999999999", 3}, {false, "120062", 3}},
        // only the first cut digit decides: no rounding of the rounded digits
        RoundRow{"FirstCutDigitAloneDecides", {false, "100049999999999999", 1}, {false, "1000", 1}},
        RoundRow{"CarryThroughNines", {false, "129999960000000000", 4}, {false, "1300000", 4}},
        RoundRow{"CarryIntoIntegerPart", {false, "999500000000000000", 0}, {false, "1000", 1}},
        RoundRow{"CarryMakesANewDigit", {false, "999999500000000000", 3}, {false, "1000000", 4}},
        // E + 3 = 0: every digit is cut, and the first one still rounds
        RoundRow{"HalfAThousandthRoundsUp", {false, "500000000000000000", -3}, {false, "1", -2}},
        RoundRow{"BelowHalfAThousandthIsZero", {false, "499999999999999999", -3}, {false, "", 0}},
        // E + 3 < 0: zero whatever the digits
        RoundRow{"FarBelowAThousandthIsZero", {false, "999999999999999999", -4}, {false, "", 0}},
        RoundRow{"NegativeHalfwayGoesAwayFromZero", {true, "394500000000000000", 0}, {true, "395", 0}},
        RoundRow{"NegativeHalfwayAtThirdDecimal", {true, "600005000000000000", 2}, {true, "60001", 2}},
        RoundRow{"NegativeToZeroKeepsTheSign", {true, "300000000000000000", -4}, {true, "", 0}},
        RoundRow{"Zero", {false, "", 0}, {false, "", 0}}),
    [](const testing::TestParamInfo<RoundRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tempo
