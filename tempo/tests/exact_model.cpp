/*
 * Recomputes the tempo arithmetic and its text in GMP rationals, where a rounding happens only at
 * an explicit rounding call. A long double is taken apart into sign, significand and exponent and
 * becomes an exact rational; RoundToExtended then stands in for the precision loss of a single x87
 * operation. TempoText builds on ReduceTo18Digits, so its decimal rounding works on the 18-digit
 * number and not on the original value. The functions share no state and can be called in any
 * order.
 */
#include "exact_model.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace model {
namespace {

mpq_class TimesPowerOfTwo(mpq_class q, long shift) {
  if (shift >= 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(shift));
  } else {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), static_cast<mp_bitcnt_t>(-shift));
  }
  return q;
}

// Rounds towards minus infinity, so the remainder RoundHalfEven compares with 1/2 lies in [0, 1)
// for negative input too.
mpz_class Floor(const mpq_class& q) {
  mpz_class result;
  mpz_fdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return result;
}

// Nearest integer, ties to even.
mpz_class RoundHalfEven(const mpq_class& q) {
  // 2.5 gives n = 2 with rest 1/2 and stays 2 because 2 is even; 3.5 gives n = 3 and goes up to 4.
  mpz_class n = Floor(q);
  const mpq_class rest = q - mpq_class(n);
  const mpq_class half(1, 2);
  if (rest > half || (rest == half && mpz_odd_p(n.get_mpz_t()))) ++n;
  return n;
}

}  // namespace

mpq_class ExactValue(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::uint64_t significand = 0;
  for (std::size_t i = sizeof significand; i-- > 0;)
    significand = (significand << 8) | bytes[x87::kSignificandOffset + i];
  const unsigned sign_and_exponent = bytes[x87::kSignAndExponentOffset] |
                                     (unsigned{bytes[x87::kSignAndExponentOffset + 1]} << 8);
  const int biased = static_cast<int>(sign_and_exponent & x87::kExponentMask);
  if (biased == x87::kExponentMask) throw std::invalid_argument("ExactValue: not finite");
  // Denormals have the exponent of the smallest normal number; the
  // significand's lowest bit is worth 2^-63 of its integer bit.
  const int exponent =
      (biased == 0 ? 1 : biased) - x87::kExponentBias - (tempo::kSignificandBits - 1);
  // A rational has no negative zero, so -0.0L comes back as plain 0; code that needs that sign
  // must take it from the long double.
  return BinaryValue((sign_and_exponent & x87::kSignBit) != 0, significand, exponent);
}

mpq_class ExactValue(const tempo::Extended& value) {
  return BinaryValue(value.negative(), value.significand(), value.exponent());
}

mpq_class BinaryValue(bool negative, std::uint64_t significand, int exponent) {
  mpz_class n;
  mpz_import(n.get_mpz_t(), 1, 1, sizeof significand, 0, 0, &significand);
  const mpq_class q = TimesPowerOfTwo(mpq_class(n), exponent);
  return negative ? mpq_class(-q) : q;
}

long double ToLongDouble(const mpq_class& q) {
  if (q == 0) return 0.0L;
  mpq_class a = abs(q);
  long shift = 0;
  // Brings a into [2^63, 2^64) while a * 2^shift keeps its value: 1 ends as 2^63 with shift -63.
  while (a >= mpq_class(mpz_class(1) << 64)) {
    a = TimesPowerOfTwo(a, -1);
    ++shift;
  }
  while (a < mpq_class(mpz_class(1) << 63)) {
    a = TimesPowerOfTwo(a, 1);
    --shift;
  }
  // A fraction left at this scale means that q needs more than 64 significant bits.
  if (a.get_den() != 1) throw std::invalid_argument("ToLongDouble: more than 64 bits");
  const mpz_class n = a.get_num();
  std::uint64_t bits = 0;
  mpz_export(&bits, nullptr, 1, sizeof bits, 0, 0, n.get_mpz_t());
  const long double magnitude = std::ldexp(static_cast<long double>(bits), static_cast<int>(shift));
  return q < 0 ? -magnitude : magnitude;
}

mpq_class RoundToExtended(const mpq_class& q) {
  if (q == 0) return q;
  const mpq_class a = abs(q);
  // The bit lengths place a * 2^-e between 2^62 and 2^64, so the loops have little left to
  // correct. For 1/10 the estimate is 1 - 4 - 63 = -66, and one step down gives -67.
  long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 2)) -
           static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 2)) - 63;
  const mpq_class low(mpz_class(1) << 63);
  const mpq_class high(mpz_class(1) << 64);
  while (TimesPowerOfTwo(a, -e) >= high) ++e;
  while (TimesPowerOfTwo(a, -e) < low) --e;
  // Rounding up may give n = 2^64, which needs no renormalising because n * 2^e is still the right
  // value.
  const mpz_class n = RoundHalfEven(TimesPowerOfTwo(a, -e));
  const mpq_class rounded = TimesPowerOfTwo(mpq_class(n), e);
  return q < 0 ? mpq_class(-rounded) : rounded;
}

mpq_class PowerOfTen(int k) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  return k < 0 ? mpq_class(mpz_class(1), p) : mpq_class(p);
}

// Neither argument may be 0, since both end up as divisors. 500 ms over 1 beat gives a mean of 500
// and a tempo of 120.
mpq_class BeatTempo(std::int32_t elapsed_ms, std::int32_t beat_count) {
  mpq_class mean{mpz_class(elapsed_ms), mpz_class(beat_count)};
  // GMP arithmetic expects lowest terms and a positive denominator, which building from two
  // integers does not ensure.
  mean.canonicalize();
  mean = RoundToExtended(mean);
  return RoundToExtended(mpq_class(60000) / mean);
}

Reduced ReduceTo18Digits(long double value) {
  const mpq_class exact = ExactValue(value);
  Reduced reduced;
  // Read from the long double because exact has lost the sign of a zero.
  reduced.negative = std::signbit(value);
  if (exact == 0) return reduced;
  const mpq_class a = abs(exact);
  // E with 10^(E-1) <= a < 10^E, found by exact comparison.
  int e = static_cast<int>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
          static_cast<int>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
  while (a >= PowerOfTen(e)) ++e;
  while (a < PowerOfTen(e - 1)) --e;
  // The power of ten is rounded before the product is, so two errors can enter here. 120 has e = 3
  // and becomes 120 * 10^15.
  const mpq_class product = RoundToExtended(a * RoundToExtended(PowerOfTen(18 - e)));
  mpz_class n = RoundHalfEven(product);
  const mpz_class ten_to_18 = PowerOfTen(18).get_num();
  // Rounding can carry to 10^18, which has 19 digits; dividing by ten and raising e keeps the
  // value.
  if (n == ten_to_18) {
    n /= 10;
    ++e;
  }
  if (n < ten_to_18 / 10 || n >= ten_to_18) throw std::logic_error("model: not 18 digits");
  reduced.digits = n;
  reduced.exponent = e;
  return reduced;
}

std::string TempoText(long double value, const std::string& separator) {
  const Reduced r = ReduceTo18Digits(value);
  // Thousandths, half up in magnitude, on the 18-digit number.
  const mpq_class eighteen = mpq_class(r.digits) * PowerOfTen(r.exponent - 18);
  // 120.0625 gives 120062.5 + 0.5, hence 120063 thousandths.
  const mpz_class thousandths = Floor(eighteen * 1000 + mpq_class(1, 2));
  const mpz_class whole = thousandths / 1000;
  // Adding 1000 and dropping the leading 1 keeps the zeros in front: 63 becomes 1063, then "063".
  const std::string fraction = mpz_class(thousandths % 1000 + 1000).get_str().substr(1);
  // Tested after the rounding, so -0.00003 shows no minus sign.
  std::string text = r.negative && thousandths != 0 ? "-" : "";
  return text + whole.get_str() + separator + fraction + " bpm";
}

}  // namespace model
