#include "tempo/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tempo/floating_point_error.h"

namespace tempo {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

Extended Parts(bool negative, std::uint64_t significand, int exponent) {
  return Extended::FromParts(negative, significand, exponent);
}

// Sign, significand and exponent, written as FromParts takes them.
std::string PartsText(bool negative, std::uint64_t significand, int exponent) {
  std::ostringstream text;
  text << (negative ? "-" : "+") << "0x" << std::hex << std::uppercase << significand << std::dec
       << " * 2^" << exponent;
  return text.str();
}

// One check of all three parts, so that a failure points at the caller's
// line and shows the whole value beside the one expected.
testing::AssertionResult HasParts(const Extended& x, bool negative, std::uint64_t significand,
                                  int exponent) {
  if (x.negative() == negative && x.significand() == significand && x.exponent() == exponent) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "is " << PartsText(x.negative(), x.significand(), x.exponent()) << ", not "
         << PartsText(negative, significand, exponent);
}

const Extended kLargest = Parts(false, kAllOnes, kMaxExponent);
const Extended kSmallestNormal = Parts(false, kTop, kMinExponent);
const Extended kSmallestSubnormal = Parts(false, 1, kMinExponent);

TEST(ExtendedFromInt32, IsExactAndNormalised) {
  EXPECT_TRUE(HasParts(Extended::FromInt32(1), false, kTop, -63));
  EXPECT_TRUE(HasParts(Extended::FromInt32(-60), true, 0xF000000000000000, -58));
  EXPECT_TRUE(HasParts(Extended::FromInt32(std::numeric_limits<std::int32_t>::max()), false,
                       0xFFFFFFFE00000000, -33));
  EXPECT_TRUE(
      HasParts(Extended::FromInt32(std::numeric_limits<std::int32_t>::min()), true, kTop, -32));
}

TEST(ExtendedFromInt32, ZeroIsPositive) {
  EXPECT_TRUE(HasParts(Extended::FromInt32(0), false, 0, 0));
}

TEST(ExtendedFromParts, NormalisesWithoutChangingTheValue) {
  EXPECT_EQ(Parts(false, 1921, -4), Parts(false, 1921ull << 53, -57));
  EXPECT_EQ(Parts(true, 0, 123), Parts(true, 0, 0));
  EXPECT_NE(Parts(true, 0, 0), Parts(false, 0, 0));  // a zero keeps its sign
}

TEST(ExtendedDivision, RoundsToNearest) {
  // 1/10 = 0.000110011..., rounded up in the last place
  EXPECT_TRUE(
      HasParts(Extended::FromInt32(1) / Extended::FromInt32(10), false, 0xCCCCCCCCCCCCCCCD, -67));
  // 1/7 = 0.001001001..., rounded down
  EXPECT_TRUE(
      HasParts(Extended::FromInt32(1) / Extended::FromInt32(7), false, 0x9249249249249249, -66));
  // the dividend's significand above the divisor's, and below it
  EXPECT_TRUE(
      HasParts(Extended::FromInt32(2) / Extended::FromInt32(3), false, 0xAAAAAAAAAAAAAAAB, -64));
  EXPECT_TRUE(
      HasParts(Extended::FromInt32(-1) / Extended::FromInt32(3), true, 0xAAAAAAAAAAAAAAAB, -65));
  EXPECT_EQ(Extended::FromInt32(1100) / Extended::FromInt32(2), Extended::FromInt32(550));
}

TEST(ExtendedDivision, ByZeroThrowsEZeroDivide) {
  EXPECT_THROW(Extended::FromInt32(1) / Extended(), EZeroDivide);
  EXPECT_THROW(Extended::FromInt32(-1) / Parts(true, 0, 0), EZeroDivide);
  EXPECT_THROW(Extended() / Extended(), EZeroDivide);
}

TEST(ExtendedDivision, ZeroQuotientHasTheSignOfTheOperands) {
  EXPECT_TRUE(HasParts(Extended() / Extended::FromInt32(-5), true, 0, 0));
  EXPECT_TRUE(HasParts(Parts(true, 0, 0) / Extended::FromInt32(-5), false, 0, 0));
}

TEST(ExtendedMultiplication, TiesGoToEven) {
  const Extended a = Parts(false, 0x8000000080000000, -63);
  // exactly halfway between ...0100000000 and ...0100000001: stays even
  EXPECT_TRUE(HasParts(a * a, false, 0x8000000100000000, -63));
  // halfway between ...0200000001 and ...0200000002: goes up to even
  EXPECT_TRUE(HasParts(a * Parts(false, 0x8000000180000000, -63), false, 0x8000000200000002, -63));
}

TEST(ExtendedMultiplication, SignsAndZeros) {
  EXPECT_EQ(Extended::FromInt32(-3) * Extended::FromInt32(-7), Extended::FromInt32(21));
  EXPECT_TRUE(HasParts(Extended::FromInt32(-3) * Extended(), true, 0, 0));
}

TEST(ExtendedOverflow, ThrowsEOverflowInsteadOfInfinity) {
  EXPECT_THROW(kLargest * Extended::FromInt32(2), EOverflow);
  EXPECT_THROW(kLargest / Parts(false, 1, -1), EOverflow);
  EXPECT_THROW(kLargest.Scaled(1), EOverflow);
  EXPECT_THROW(Parts(false, 1, kMaxExponent + 64), EOverflow);
  // the rounding itself carries past the largest value
  EXPECT_THROW(kLargest * Parts(false, kTop + 1, -63), EOverflow);
  EXPECT_STREQ(EOverflow().what(), "浮動小数点数オーバーフロー");
}

TEST(ExtendedOverflow, TheLargestValueItselfIsFine) {
  EXPECT_EQ(kLargest * Extended::FromInt32(1), kLargest);
  EXPECT_EQ(kLargest.Scaled(-1).Scaled(1), kLargest);
}

TEST(ExtendedUnderflow, SubnormalResultsAreRoundedAtTheirOwnPrecision) {
  // exact: half the smallest normal value
  EXPECT_TRUE(HasParts(kSmallestNormal / Extended::FromInt32(2), false, kTop, kMinExponent - 1));
  // 1.5 units of the smallest subnormal: a tie, to the even 2 units
  EXPECT_EQ(Parts(false, 3, kMinExponent - 1), Parts(false, 1, kMinExponent + 1));
  // 2.5 units: a tie, to the even 2 units
  EXPECT_EQ(Parts(false, 5, kMinExponent - 1), Parts(false, 1, kMinExponent + 1));
  // 0.75 units: up to one unit
  EXPECT_EQ(kSmallestSubnormal * Parts(false, 3, -2), kSmallestSubnormal);
  // a 64-bit significand squeezed to 63 bits rounds up to the smallest normal
  EXPECT_TRUE(HasParts(Parts(false, kAllOnes, kMinExponent - 1), false, kTop, kMinExponent));
}

TEST(ExtendedUnderflow, BelowHalfTheSmallestSubnormalIsASignedZero) {
  // exactly half: a tie, to the even zero
  EXPECT_TRUE(HasParts(kSmallestSubnormal / Extended::FromInt32(2), false, 0, 0));
  EXPECT_TRUE(HasParts(kSmallestSubnormal / Extended::FromInt32(-3), true, 0, 0));
  EXPECT_TRUE(HasParts(kSmallestNormal * kSmallestNormal, false, 0, 0));
  // just above half: one unit
  EXPECT_EQ(kSmallestSubnormal * Parts(false, kTop + 1, -64), kSmallestSubnormal);
}

TEST(ExtendedLongDouble, ConvertsExactlyBothWays) {
  if (!kLongDoubleIsX87) GTEST_SKIP() << "long double is not the x87 type here";
  using Limits = std::numeric_limits<long double>;
  for (long double v : {1.0L, -60.0L, 0.1L, 120.0625L, Limits::max(), -Limits::max(), Limits::min(),
                        Limits::denorm_min(), Limits::min() / 3.0L, -Limits::denorm_min() * 5.0L,
                        0.0L, -0.0L}) {
    const long double back = Extended::FromLongDouble(v).ToLongDouble();
    EXPECT_EQ(std::memcmp(&back, &v, 10), 0) << v;
  }
  EXPECT_TRUE(HasParts(Extended::FromLongDouble(Limits::max()), false, kAllOnes, kMaxExponent));
  EXPECT_TRUE(
      HasParts(Extended::FromLongDouble(Limits::denorm_min()), false, kTop, kMinExponent - 63));
  EXPECT_TRUE(HasParts(Extended::FromLongDouble(-0.0L), true, 0, 0));
}

TEST(ExtendedLongDouble, AnotherFormatIsTakenAtItsValue) {
  if (kLongDoubleIsX87) GTEST_SKIP() << "long double is the x87 type here";
  // 0.1 as a binary64 or binary128 number, to the nearest 64-bit significand
  const Extended tenth = Extended::FromLongDouble(0.1L);
  if (std::numeric_limits<long double>::digits == 53) {
    EXPECT_TRUE(HasParts(tenth, false, 0xCCCCCCCCCCCCD000, -67));
    EXPECT_TRUE(HasParts(Extended::FromLongDouble(std::numeric_limits<long double>::denorm_min()),
                         false, kTop, -1074 - 63));
  } else {
    EXPECT_TRUE(HasParts(tenth, false, 0xCCCCCCCCCCCCCCCD, -67));
    // the largest quadruple rounds up to 2^16384, past the largest extended value
    EXPECT_THROW(Extended::FromLongDouble(std::numeric_limits<long double>::max()), EOverflow);
  }
  EXPECT_THROW(tenth.ToLongDouble(), std::logic_error);
}

}  // namespace
}  // namespace tempo
