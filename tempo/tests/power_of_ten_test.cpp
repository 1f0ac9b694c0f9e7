/*
 * Pins a few powers of ten to their exact bits and rounding flag, and checks that an exponent one
 * step outside the range at either end is refused with an exception.
 */
#include "tempo/power_of_ten.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <ostream>
#include <string>

namespace tempo {
namespace {

struct PowerRow {
  const char* name;
  int k;
  std::uint64_t significand;
  int exponent;
  Rounding rounding;
};
void PrintTo(const PowerRow& row, std::ostream* out) { *out << row.name; }

class PowerOfTenRows : public testing::TestWithParam<PowerRow> {};

TEST_P(PowerOfTenRows, HasTheseBits) {
  const ExtendedPower p = PowerOfTen(GetParam().k);
  EXPECT_EQ(p.significand, GetParam().significand);
  EXPECT_EQ(p.exponent, GetParam().exponent);
  EXPECT_EQ(p.rounding, GetParam().rounding);
}

// The value of a row is significand * 2^exponent: 0xA000000000000000 is 10 * 2^60, so ten has
// exponent -60. 5^27 takes 63 bits, so it is shifted left once to set the top bit, and 10^27 =
// 5^27 * 2^27 gets exponent 26.
INSTANTIATE_TEST_SUITE_P(
    Landmarks, PowerOfTenRows,
    testing::Values(PowerRow{"One", 0, 0x8000000000000000, -63, Rounding::Exact},
                    PowerRow{"Ten", 1, 0xA000000000000000, -60, Rounding::Exact},
                    // 5^27 still fits 64 bits; 5^28 does not
                    PowerRow{"LargestExact", 27, 0xCECB8F27F4200F3A, 26, Rounding::Exact},
                    PowerRow{"FirstRounded", 28, 0x813F3978F8940984, 30, Rounding::Down},
                    PowerRow{"OneTenth", -1, 0xCCCCCCCCCCCCCCCD, -67, Rounding::Up}),
    [](const testing::TestParamInfo<PowerRow>& row) { return std::string(row.param.name); });

TEST(PowerOfTen, RefusesExponentsOutsideItsRange) {
  EXPECT_THROW(PowerOfTen(kMaxPowerOfTen + 1), std::out_of_range);
  EXPECT_THROW(PowerOfTen(-kMaxPowerOfTen - 1), std::out_of_range);
}

}  // namespace
}  // namespace tempo
