/*
 * Turns a long double into tempo text through an 18-digit decimal. Reduce splits the value into a
 * 64-bit significand and a binary exponent, finds its decimal exponent, and scales it by a power
 * of ten to an 18-digit integer; the tempo functions then round to thousandths and write the text.
 */
#include "bench/x87_tempo_text.h"

#include <cmath>
#include <cstdint>

#include "tempo/decimal_digits.h"
#include "tempo/decimal_separator.h"
#include "tempo/power_of_ten.h"
#include "tempo/round_to_thousandths.h"
#include "tempo/tempo_text.h"
#include "tempo/write_tempo.h"

namespace {

constexpr int kDigits = 18;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;

struct Parts {
  bool negative = false;
  std::uint64_t significand = 0;
  int exponent = 0;
};

Parts Split(long double value) {
  Parts parts;
  parts.negative = std::signbit(value);
  if (value == 0) return parts;
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  // The fraction is in [0.5, 1), so the top bit is always set: 1.0 gives significand 2^63 and
  // exponent -63. BelowPowerOfTen needs this to compare exponents first.
  parts.significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  parts.exponent = exponent - 64;
  return parts;
}

bool BelowPowerOfTen(const Parts& x, int n) {
  const tempo::ExtendedPower p = tempo::PowerOfTen(n);
  if (x.exponent != p.exponent) return x.exponent < p.exponent;
  if (x.significand != p.significand) return x.significand < p.significand;
  // On a tie, a power that was rounded down is really larger than its stored value, so x lies
  // below it.
  return p.rounding == tempo::Rounding::Down;
}

int DecimalExponent(const Parts& x) {
  const int binary = x.exponent + 63;
  // An estimate from the binary exponent, corrected by the loops until 10^(e-1) <= x < 10^e. For
  // 120, binary is 6 and the estimate 2; the first loop raises it to 3.
  int e = static_cast<int>(std::floor(binary * 0.30102999566398119521L)) + 1;
  while (!BelowPowerOfTen(x, e)) ++e;
  while (BelowPowerOfTen(x, e - 1)) --e;
  return e;
}

std::uint64_t RoundHalfToEven(long double product) {
  const auto whole = static_cast<std::uint64_t>(product);
  const long double fraction = product - static_cast<long double>(whole);
  if (fraction > 0.5L || (fraction == 0.5L && (whole & 1) != 0)) return whole + 1;
  return whole;
}

tempo::DecimalDigits Reduce(long double value) {
  const Parts x = Split(value);
  tempo::DecimalDigits reduced;
  reduced.negative = x.negative;
  if (x.significand == 0) return reduced;
  int e = DecimalExponent(x);
  const tempo::ExtendedPower power = tempo::PowerOfTen(kDigits - e);
  const long double significands =
      static_cast<long double>(x.significand) * static_cast<long double>(power.significand);
  std::uint64_t n = RoundHalfToEven(std::ldexp(significands, x.exponent + power.exponent));
  // Rounding up can reach a nineteenth digit; 10^17 with e one higher is the same value in 18
  // digits.
  if (n == kTenTo18) {
    n = kTenTo17;
    ++e;
  }
  reduced.digits = std::string(kDigits, '0');
  for (int i = kDigits - 1; i >= 0; --i, n /= 10) {
    reduced.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
  }
  reduced.exponent = e;
  return reduced;
}

}  // namespace

std::string X87FormatTempo(long double value) {
  return tempo::WriteTempo(tempo::RoundToThousandths(Reduce(value)), tempo::DecimalSeparator());
}
