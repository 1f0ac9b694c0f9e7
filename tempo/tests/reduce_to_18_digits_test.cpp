#include "tempo/reduce_to_18_digits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "exact_model.h"
#include "random_values.h"

namespace tempo {
namespace {

struct ReduceRow {
  const char* name;
  long double value;
  DecimalDigits reduced;
};
void PrintTo(const ReduceRow& row, std::ostream* out) { *out << row.name; }

class ReduceRows : public testing::TestWithParam<ReduceRow> {};

TEST_P(ReduceRows, GivesTheseDigits) {
  EXPECT_EQ(ReduceTo18Digits(GetParam().value), GetParam().reduced);
}

INSTANTIATE_TEST_SUITE_P(
    CornerCases, ReduceRows,
    testing::Values(
        ReduceRow{"ExactValue", 120.0625L, {false, "120062500000000000", 3}},
        // the long double is 0.99949999999999999998...; the product rounds up to the tie
        ReduceRow{"JustBelowATieBecomesTheTie", 0.9995L, {false, "999500000000000000", 0}},
        ReduceRow{"NegativeKeepsItsSign", -60.0L, {true, "600000000000000000", 2}},
        ReduceRow{"PowerOfTenStartsANewExponent", 1.0L, {false, "100000000000000000", 1}},
        ReduceRow{"HalfwayAt18thDigitToEvenDown", 100000000000000000.5L,
                  {false, "100000000000000000", 18}},
        ReduceRow{"HalfwayAt18thDigitToEvenUp", 100000000000000001.5L,
                  {false, "100000000000000002", 18}},
        // rounds to 10^18, which becomes 10^17 with the exponent raised
        ReduceRow{"CarryInto19thDigit", 999999999999999999.75L, {false, "100000000000000000", 19}},
        ReduceRow{"LargestTempo", 128849018820000.0L, {false, "128849018820000000", 15}},
        ReduceRow{"Zero", 0.0L, {false, "", 0}},
        ReduceRow{"NegativeZero", -0.0L, {true, "", 0}}),
    [](const testing::TestParamInfo<ReduceRow>& row) { return std::string(row.param.name); });

TEST(ReduceTo18Digits, MatchesTheExactModel) {
  for (long double value : model::RandomValues(1500)) {
    const model::Reduced expected = model::ReduceTo18Digits(value);
    const DecimalDigits reduced = ReduceTo18Digits(value);
    const std::string expected_digits = expected.digits == 0 ? "" : expected.digits.get_str();
    ASSERT_EQ(reduced.digits, expected_digits) << model::ExactValue(value);
    ASSERT_EQ(reduced.exponent, expected.exponent) << model::ExactValue(value);
    ASSERT_EQ(reduced.negative, expected.negative) << model::ExactValue(value);
  }
}

}  // namespace
}  // namespace tempo
