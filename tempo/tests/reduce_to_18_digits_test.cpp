/*
 * Runs the 18-digit reduction on chosen corner cases and compares sign, digits and exponent as one
 * value. The digits read as a fraction after the point, scaled by 10^exponent, and a zero has no
 * digits, exponent 0 and its own sign.
 */
#include "tempo/reduce_to_18_digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace tempo {
namespace {

struct ReduceRow {
  const char* name;
  Extended value;
  DecimalDigits reduced;
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name when it prints the
// parameter.
void PrintTo(const ReduceRow& row, std::ostream* out) { *out << row.name; }

class ReduceRows : public testing::TestWithParam<ReduceRow> {};

Extended Parts(bool negative, std::uint64_t significand, int exponent) {
  return Extended::FromParts(negative, significand, exponent);
}

TEST_P(ReduceRows, GivesTheseDigits) {
  EXPECT_EQ(ReduceTo18Digits(GetParam().value), GetParam().reduced);
}

// 1921 * 2^-4 is 120.0625, that is 0.1200625 * 10^3, hence exponent 3. The halfway rows are odd
// numbers halved: 200000000000000001 / 2 ends in .5 and goes down to the even digit. The carry row
// is 999999999999999999.75.
INSTANTIATE_TEST_SUITE_P(
    CornerCases, ReduceRows,
    testing::Values(
        ReduceRow{"ExactValue", Parts(false, 1921, -4), {false, "120062500000000000", 3}},
        // 0.99949999999999999998..., the nearest to 0.9995; the product rounds up to the tie
        ReduceRow{"JustBelowATieBecomesTheTie", Parts(false, 0xFFDF3B645A1CAC08, -64), {false, "999500000000000000", 0}},
        ReduceRow{"NegativeKeepsItsSign", Extended::FromInt32(-60), {true, "600000000000000000", 2}},
        ReduceRow{"PowerOfTenStartsANewExponent", Extended::FromInt32(1), {false, "100000000000000000", 1}},
        ReduceRow{"HalfwayAt18thDigitToEvenDown", Parts(false, 200000000000000001, -1),
                  {false, "100000000000000000", 18}},
        ReduceRow{"HalfwayAt18thDigitToEvenUp", Parts(false, 200000000000000003, -1),
                  {false, "100000000000000002", 18}},
        // rounds to 10^18, which becomes 10^17 with the exponent raised
        ReduceRow{"CarryInto19thDigit", Parts(false, 3999999999999999999, -2), {false, "100000000000000000", 19}},
        ReduceRow{"LargestTempo", Parts(false, 128849018820000, 0), {false, "128849018820000000", 15}},
        ReduceRow{"Zero", Extended(), {false, "", 0}},
        ReduceRow{"NegativeZero", Parts(true, 0, 0), {true, "", 0}}),
    [](const testing::TestParamInfo<ReduceRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tempo
