/*
 * Compares the 18-digit reduction with the exact model's on seeded random values of both signs,
 * and stops at the first mismatch, showing the exact value that caused it.
 */
#include "tempo/reduce_to_18_digits.h"

#include <gtest/gtest.h>

#include <string>

#include "exact_model.h"
#include "random_values.h"

namespace tempo {
namespace {

TEST(ReduceTo18Digits, MatchesTheExactModel) {
  for (long double value : model::RandomValues(1500)) {
    const model::Reduced expected = model::ReduceTo18Digits(value);
    const DecimalDigits reduced = ReduceTo18Digits(Extended::FromLongDouble(value));
    // The model's zero is a number and would print as "0", while the library's zero has no digits.
    const std::string expected_digits = expected.digits == 0 ? "" : expected.digits.get_str();
    ASSERT_EQ(reduced.digits, expected_digits) << model::ExactValue(value);
    ASSERT_EQ(reduced.exponent, expected.exponent) << model::ExactValue(value);
    ASSERT_EQ(reduced.negative, expected.negative) << model::ExactValue(value);
  }
}

}  // namespace
}  // namespace tempo
