#include "tempo/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "exact_model.h"

namespace tempo {
namespace {

mpq_class ValueOf(const ExtendedParts& parts) {
  return model::BinaryValue(parts.negative, parts.significand, parts.exponent);
}

class SplitExtendedRows : public testing::TestWithParam<long double> {};

TEST_P(SplitExtendedRows, IsExactAndNormalised) {
  const long double value = GetParam();
  const ExtendedParts parts = SplitExtended(value);
  EXPECT_EQ(parts.negative, std::signbit(value));
  EXPECT_EQ(ValueOf(parts), model::ExactValue(value));
  EXPECT_GE(parts.significand, std::uint64_t{1} << 63);
}

using Limits = std::numeric_limits<long double>;
INSTANTIATE_TEST_SUITE_P(Extremes, SplitExtendedRows,
                         testing::Values(1.0L, -60.0L, 0.1L, 120.0625L, Limits::max(),
                                         -Limits::max(), Limits::min(), Limits::denorm_min(),
                                         // a subnormal with bits in its middle
                                         Limits::min() / 3.0L, -Limits::denorm_min() * 5.0L));

TEST(SplitExtended, ZeroHasNoSignificandAndKeepsItsSign) {
  EXPECT_EQ(SplitExtended(0.0L).significand, 0u);
  EXPECT_FALSE(SplitExtended(0.0L).negative);
  EXPECT_TRUE(SplitExtended(-0.0L).negative);
}

}  // namespace
}  // namespace tempo
