#include "tempo/reduce_to_18_digits.h"

#include <cstdint>

#include "tempo/power_of_ten.h"

namespace tempo {
namespace {

constexpr int kDigits = 18;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// Exactly |x| < 10^n, for a non-zero x. No 64-bit significand lies strictly
// between 10^n and its rounding, so comparing with the rounding decides,
// except on equality, where the rounding direction does.
bool BelowPowerOfTen(const Extended& x, int n) {
  const ExtendedPower p = PowerOfTen(n);
  if (x.exponent() != p.exponent) return x.exponent() < p.exponent;
  if (x.significand() != p.significand) return x.significand() < p.significand;
  return p.rounding == Rounding::Down;
}

int DecimalExponent(const Extended& x) {
  // floor(log10 of the leading bit's weight) + 1, with 78913 / 2^18 for
  // log10(2); off by at most one either way, which the loops put right.
  const int binary = x.exponent() + kSignificandBits - 1;
  int e = ((binary * 78913) >> 18) + 1;
  while (!BelowPowerOfTen(x, e)) ++e;
  while (BelowPowerOfTen(x, e - 1)) --e;
  return e;
}

// product lies in [10^17 - 1, 10^18 + 1], so its significand has 57 to 60
// integer bits and the rest is fraction: the split is exact.
std::uint64_t RoundHalfToEven(const Extended& product) {
  const int fraction_bits = -product.exponent();
  const std::uint64_t whole = product.significand() >> fraction_bits;
  const std::uint64_t fraction = product.significand() & ((std::uint64_t{1} << fraction_bits) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
  if (fraction > half || (fraction == half && (whole & 1) != 0)) return whole + 1;
  return whole;
}

std::string EighteenDigits(std::uint64_t n) {
  std::string digits(kDigits, '0');
  for (int i = kDigits - 1; i >= 0; --i, n /= 10) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
  }
  return digits;
}

}  // namespace

DecimalDigits ReduceTo18Digits(const Extended& value) {
  DecimalDigits reduced;
  reduced.negative = value.negative();
  if (value.IsZero()) return reduced;

  int e = DecimalExponent(value);
  const ExtendedPower power = PowerOfTen(kDigits - e);
  // Multiplying the two significands, each scaled to [1, 2), is the one
  // extended-precision rounding of |value| * 10^(18-E); the powers of two are
  // put back exactly afterwards, so neither factor has to fit the range on
  // its own.
  const Extended significands =
      Extended::FromParts(false, value.significand(), 1 - kSignificandBits) *
      Extended::FromParts(false, power.significand, 1 - kSignificandBits);
  const Extended product =
      significands.Scaled(value.exponent() + power.exponent + 2 * (kSignificandBits - 1));

  std::uint64_t n = RoundHalfToEven(product);
  if (n == kTenTo18) {
    n = kTenTo17;
    ++e;
  }
  reduced.digits = EighteenDigits(n);
  reduced.exponent = e;
  return reduced;
}

}  // namespace tempo
