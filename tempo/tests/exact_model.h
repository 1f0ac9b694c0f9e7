#pragma once

// An independent exact model of the tempo arithmetic and the tempo text, for
// checking the library against: GMP rationals instead of x87 arithmetic, the
// value read from the raw bit layout instead of frexp, and the three-decimal
// rounding done on numbers instead of digit strings.

#include <gmpxx.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tempo/extended.h"

namespace model {

// long double's x87 80-bit layout, as the model and the fuzzer read it: the
// significand, with its explicit integer bit, in the first 8 bytes (little
// endian), then 2 bytes of sign and biased exponent; the rest is padding.
namespace x87 {
inline constexpr std::size_t kSignificandOffset = 0;
inline constexpr std::size_t kSignAndExponentOffset = 8;
inline constexpr std::size_t kLayoutBytes = 10;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;  // all ones: infinity or NaN
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr int kExponentBias = 16383;
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
}  // namespace x87
static_assert(tempo::kLongDoubleIsX87 && sizeof(long double) >= x87::kLayoutBytes &&
                  std::endian::native == std::endian::little,
              "the exact model reads long double as the little-endian x87 80-bit layout");

// The exact value of a finite long double, decoded from its x87 80-bit layout.
mpq_class ExactValue(long double value);

// The exact value of the library's extended type, from its parts.
mpq_class ExactValue(const tempo::Extended& value);

// (-1)^negative * significand * 2^exponent exactly.
mpq_class BinaryValue(bool negative, std::uint64_t significand, int exponent);

// The long double whose exact value is q; q must fit the format exactly.
long double ToLongDouble(const mpq_class& q);

// q rounded to a 64-bit significand, nearest with ties to even, with no limit
// on the exponent: what one x87 operation does to an exact result.
mpq_class RoundToExtended(const mpq_class& q);

// 10^k exactly.
mpq_class PowerOfTen(int k);

// 60000 / (elapsed / beats), each quotient rounded to extended precision.
mpq_class BeatTempo(std::int32_t elapsed_ms, std::int32_t beat_count);

// The 18-digit reduction: |value| ~ digits * 10^(exponent - 18), digits 0 or
// in [10^17, 10^18).
struct Reduced {
  bool negative = false;
  mpz_class digits;
  int exponent = 0;
};
Reduced ReduceTo18Digits(long double value);

// The whole display text of a tempo.
std::string TempoText(long double value, const std::string& separator);

}  // namespace model
