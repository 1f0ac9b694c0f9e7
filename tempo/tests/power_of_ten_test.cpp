#include "tempo/power_of_ten.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <ostream>
#include <string>

#include "exact_model.h"

namespace tempo {
namespace {

mpq_class ValueOf(const ExtendedPower& p) { return model::BinaryValue(false, p.significand, p.exponent); }

Rounding DirectionOf(const mpq_class& stored, const mpq_class& exact) {
  if (stored == exact) return Rounding::Exact;
  return stored < exact ? Rounding::Down : Rounding::Up;
}

void ExpectMatchesModel(int k) {
  const ExtendedPower p = PowerOfTen(k);
  const mpq_class exact = model::PowerOfTen(k);
  EXPECT_GE(p.significand, std::uint64_t{1} << 63) << "10^" << k;
  EXPECT_EQ(ValueOf(p), model::RoundToExtended(exact)) << "10^" << k;
  EXPECT_EQ(p.rounding, DirectionOf(ValueOf(p), exact)) << "10^" << k;
}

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

INSTANTIATE_TEST_SUITE_P(
    Landmarks, PowerOfTenRows,
    testing::Values(PowerRow{"One", 0, 0x8000000000000000, -63, Rounding::Exact},
                    PowerRow{"Ten", 1, 0xA000000000000000, -60, Rounding::Exact},
                    // 5^27 still fits 64 bits; 5^28 does not
                    PowerRow{"LargestExact", 27, 0xCECB8F27F4200F3A, 26, Rounding::Exact},
                    PowerRow{"FirstRounded", 28, 0x813F3978F8940984, 30, Rounding::Down},
                    PowerRow{"OneTenth", -1, 0xCCCCCCCCCCCCCCCD, -67, Rounding::Up}),
    [](const testing::TestParamInfo<PowerRow>& row) { return std::string(row.param.name); });

TEST(PowerOfTen, EveryPowerNearOneIsRoundedToNearestEven) {
  for (int k = -400; k <= 400; ++k) ExpectMatchesModel(k);
}

TEST(PowerOfTen, PowersAcrossTheWholeRangeAreRoundedToNearestEven) {
  for (int k = -kMaxPowerOfTen; k <= kMaxPowerOfTen; k += 97) ExpectMatchesModel(k);
  ExpectMatchesModel(kMaxPowerOfTen);
  ExpectMatchesModel(-kMaxPowerOfTen);
}

TEST(PowerOfTen, RefusesExponentsOutsideItsRange) {
  EXPECT_THROW(PowerOfTen(kMaxPowerOfTen + 1), std::out_of_range);
  EXPECT_THROW(PowerOfTen(-kMaxPowerOfTen - 1), std::out_of_range);
}

}  // namespace
}  // namespace tempo
