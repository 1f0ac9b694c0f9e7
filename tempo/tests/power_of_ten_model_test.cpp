/*
 * Checks the library's powers of ten against exact rational arithmetic: significand and exponent
 * must be the exact power rounded to nearest even, and the rounding flag must tell on which side
 * of it they fell.
 */
#include "tempo/power_of_ten.h"

#include <gtest/gtest.h>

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
  // A significand with its top bit clear could still have the right value, so the comparison below
  // would miss it.
  EXPECT_GE(p.significand, std::uint64_t{1} << 63) << "10^" << k;
  EXPECT_EQ(ValueOf(p), model::RoundToExtended(exact)) << "10^" << k;
  EXPECT_EQ(p.rounding, DirectionOf(ValueOf(p), exact)) << "10^" << k;
}

TEST(PowerOfTen, EveryPowerNearOneIsRoundedToNearestEven) {
  for (int k = -400; k <= 400; ++k) ExpectMatchesModel(k);
}

TEST(PowerOfTen, PowersAcrossTheWholeRangeAreRoundedToNearestEven) {
  for (int k = -kMaxPowerOfTen; k <= kMaxPowerOfTen; k += 97) ExpectMatchesModel(k);
  ExpectMatchesModel(kMaxPowerOfTen);
  ExpectMatchesModel(-kMaxPowerOfTen);
}

}  // namespace
}  // namespace tempo
