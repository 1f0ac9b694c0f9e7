#include "tempo/reduce_to_18_digits.h"

#include <cmath>
#include <cstdint>

#include "tempo/extended.h"
#include "tempo/power_of_ten.h"

namespace tempo {
namespace {

constexpr int kDigits = 18;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

// Exactly |x| < 10^n, for a non-zero x. No 64-bit significand lies strictly
// between 10^n and its rounding, so comparing with the rounding decides,
// except on equality, where the rounding direction does.
bool BelowPowerOfTen(const ExtendedParts& x, int n) {
  const ExtendedPower p = PowerOfTen(n);
  if (x.exponent != p.exponent) return x.exponent < p.exponent;
  if (x.significand != p.significand) return x.significand < p.significand;
  return p.rounding == Rounding::Down;
}

int DecimalExponent(const ExtendedParts& x) {
  // log10 of the leading bit's weight; off by at most one either way.
  const int binary = x.exponent + kSignificandBits - 1;
  int e = static_cast<int>(std::floor(binary * 0.30102999566398119521L)) + 1;
  while (!BelowPowerOfTen(x, e)) ++e;
  while (BelowPowerOfTen(x, e - 1)) --e;
  return e;
}

// product lies in [10^17 - 1, 10^18 + 1], where a long double holds every
// integer and at most 7 fraction bits, so the split below is exact.
std::uint64_t RoundHalfToEven(long double product) {
  const auto whole = static_cast<std::uint64_t>(product);
  const long double fraction = product - static_cast<long double>(whole);
  if (fraction > 0.5L || (fraction == 0.5L && (whole & 1) != 0)) return whole + 1;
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

DecimalDigits ReduceTo18Digits(long double value) {
  const ExtendedParts x = SplitExtended(value);
  DecimalDigits reduced;
  reduced.negative = x.negative;
  if (x.significand == 0) return reduced;

  int e = DecimalExponent(x);
  const ExtendedPower power = PowerOfTen(kDigits - e);
  // Multiplying the two significands is the one extended-precision rounding of
  // |value| * 10^(18-E); the powers of two are put back exactly afterwards, so
  // neither factor has to fit the long double range on its own.
  const long double significands =
      static_cast<long double>(x.significand) * static_cast<long double>(power.significand);
  const long double product = std::ldexp(significands, x.exponent + power.exponent);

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
