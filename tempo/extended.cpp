#include "tempo/extended.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "tempo/floating_point_error.h"

namespace tempo {
namespace {

// A 128-bit natural number; only what a 64 x 64-bit product and a 128 / 64-bit
// quotient need.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

struct QuotientAndRemainder {
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
};

#if defined(__SIZEOF_INT128__) && !defined(TEMPO_PORTABLE_WIDE)

__extension__ typedef unsigned __int128 Uint128;

Wide Multiply(std::uint64_t a, std::uint64_t b) {
  const Uint128 product = static_cast<Uint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

// Precondition: n.high < d, so that the quotient fits 64 bits.
QuotientAndRemainder Divide(Wide n, std::uint64_t d) {
  const Uint128 dividend = (static_cast<Uint128>(n.high) << 64) | n.low;
  return {static_cast<std::uint64_t>(dividend / d), static_cast<std::uint64_t>(dividend % d)};
}

#else

// Four 32 x 32-bit products, for compilers without a 128-bit type (MSVC).
Wide Multiply(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFF'FFFF;
  const std::uint64_t a_low = a & kLow32, a_high = a >> 32;
  const std::uint64_t b_low = b & kLow32, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & kLow32) + (low_high & kLow32);
  return {a_high * b_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & kLow32)};
}

// Restoring long division, one quotient bit at a time. Precondition:
// n.high < d. The remainder stays below d; shifted left it may carry out of
// 64 bits, and is then certainly at least d.
QuotientAndRemainder Divide(Wide n, std::uint64_t d) {
  std::uint64_t remainder = n.high;
  std::uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const bool carry = (remainder >> 63) != 0;
    remainder = (remainder << 1) | ((n.low >> bit) & 1);
    quotient <<= 1;
    if (carry || remainder >= d) {
      remainder -= d;
      quotient |= 1;
    }
  }
  return {quotient, remainder};
}

#endif

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

}  // namespace

Extended Extended::Zero(bool negative) {
  Extended zero;
  zero.negative_ = negative;
  return zero;
}

Extended Extended::Rounded(bool negative, std::uint64_t significand, int exponent, Tail tail) {
  const int below_range = kMinExponent - exponent;
  if (below_range > 0) {
    // A subnormal result: the bits below 2^kMinExponent go into the tail.
    std::uint64_t kept = 0;
    Tail cut = Tail::BelowHalf;  // all of it is below half the smallest subnormal
    if (below_range <= 64) {
      const std::uint64_t dropped =
          below_range == 64 ? significand : significand & ((std::uint64_t{1} << below_range) - 1);
      const std::uint64_t half = std::uint64_t{1} << (below_range - 1);
      kept = below_range == 64 ? 0 : significand >> below_range;
      if (dropped > half || (dropped == half && tail != Tail::Zero)) {
        cut = Tail::AboveHalf;
      } else if (dropped == half) {
        cut = Tail::Half;
      } else if (dropped == 0 && tail == Tail::Zero) {
        cut = Tail::Zero;
      }
    }
    significand = kept;
    exponent = kMinExponent;
    tail = cut;
  }
  if (tail == Tail::AboveHalf || (tail == Tail::Half && (significand & 1) != 0)) {
    if (++significand == 0) {
      significand = kTopBit;
      ++exponent;
    }
  }
  if (significand == 0) return Zero(negative);
  const int shift = std::countl_zero(significand);
  Extended result;
  result.negative_ = negative;
  result.significand_ = significand << shift;
  result.exponent_ = exponent - shift;
  if (result.exponent_ > kMaxExponent) throw EOverflow();
  return result;
}

Extended Extended::FromParts(bool negative, std::uint64_t significand, int exponent) {
  if (significand == 0) return Zero(negative);
  const int shift = std::countl_zero(significand);
  return Rounded(negative, significand << shift, exponent - shift, Tail::Zero);
}

Extended Extended::FromInt32(std::int32_t value) {
  const auto magnitude =
      value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return FromParts(value < 0, magnitude, 0);
}

template <class Float>
Extended Extended::FromBinary(Float value) {
  const bool negative = std::signbit(value);
  if (value == 0) return Zero(negative);
  int exponent = 0;
  // frexp gives [0.5, 1) for subnormals too; scaling by 2^64 is exact, and
  // so is the split into 64 whole bits and what a wider format has below.
  const Float scaled = std::ldexp(std::frexp(std::fabs(value), &exponent), kSignificandBits);
  const auto whole = static_cast<std::uint64_t>(scaled);
  const Float rest = scaled - static_cast<Float>(whole);
  const Tail tail = rest == 0               ? Tail::Zero
                    : rest < Float{0.5}     ? Tail::BelowHalf
                    : rest == Float{0.5}    ? Tail::Half
                                            : Tail::AboveHalf;
  return Rounded(negative, whole, exponent - kSignificandBits, tail);
}

Extended Extended::FromLongDouble(long double value) {
  // A long double that is a double goes through double's functions: a
  // compiler told so by a flag (-mlong-double-64) still has a C library whose
  // long double functions expect the wider type.
  if constexpr (std::numeric_limits<long double>::digits == std::numeric_limits<double>::digits) {
    return FromBinary(static_cast<double>(value));
  } else {
    return FromBinary(value);
  }
}

long double Extended::ToLongDouble() const {
  if constexpr (!kLongDoubleIsX87) {
    throw std::logic_error("Extended::ToLongDouble: long double is not the x87 extended type here");
  }
  const long double magnitude = std::ldexp(static_cast<long double>(significand_), exponent_);
  return negative_ ? -magnitude : magnitude;
}

Extended Extended::Scaled(int n) const {
  if (IsZero()) return *this;
  return Rounded(negative_, significand_, exponent_ + n, Tail::Zero);
}

Extended operator*(const Extended& a, const Extended& b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.IsZero() || b.IsZero()) return Extended::Zero(negative);
  // Both significands have their top bit set, so the product has 127 or 128 bits.
  Wide product = Multiply(a.significand_, b.significand_);
  int exponent = a.exponent_ + b.exponent_ + 64;
  if ((product.high & kTopBit) == 0) {
    product.high = (product.high << 1) | (product.low >> 63);
    product.low <<= 1;
    --exponent;
  }
  const Extended::Tail tail = product.low == 0        ? Extended::Tail::Zero
                              : product.low < kTopBit  ? Extended::Tail::BelowHalf
                              : product.low == kTopBit ? Extended::Tail::Half
                                                       : Extended::Tail::AboveHalf;
  return Extended::Rounded(negative, product.high, exponent, tail);
}

Extended operator/(const Extended& a, const Extended& b) {
  if (b.IsZero()) throw EZeroDivide();
  const bool negative = a.negative_ != b.negative_;
  if (a.IsZero()) return Extended::Zero(negative);
  // 64 quotient bits with the top one set: a * 2^64 / b when a < b, else
  // a * 2^63 / b (a / b is then in [1, 2)).
  Wide dividend{a.significand_, 0};
  int exponent = a.exponent_ - b.exponent_ - 64;
  if (a.significand_ >= b.significand_) {
    dividend = {a.significand_ >> 1, a.significand_ << 63};
    ++exponent;
  }
  const QuotientAndRemainder q = Divide(dividend, b.significand_);
  // The remainder against half the divisor, without overflowing 2 * remainder.
  const std::uint64_t other_part = b.significand_ - q.remainder;
  const Extended::Tail tail = q.remainder == 0           ? Extended::Tail::Zero
                              : q.remainder < other_part  ? Extended::Tail::BelowHalf
                              : q.remainder == other_part ? Extended::Tail::Half
                                                          : Extended::Tail::AboveHalf;
  return Extended::Rounded(negative, q.quotient, exponent, tail);
}

}  // namespace tempo
