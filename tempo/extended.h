#pragma once

#include <cstdint>
#include <limits>

namespace tempo {

// The x87 80-bit extended format, in software: the tempo's digits depend on
// every rounding, so the arithmetic is the same on every CPU and compiler.
inline constexpr int kSignificandBits = 64;
// The finite values: significand * 2^exponent with the exponent of the
// significand's lowest bit at most kMaxExponent (the largest value is
// (2^64 - 1) * 2^16320, just below 2^16384) and no bit below 2^kMinExponent
// (the smallest subnormal; normal values have exponent >= kMinExponent).
inline constexpr int kMaxExponent = 16383 - (kSignificandBits - 1);
inline constexpr int kMinExponent = -16382 - (kSignificandBits - 1);

// Where long double is this format, it converts to and from Extended exactly.
inline constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::radix == 2 &&
                                         std::numeric_limits<long double>::digits == 64 &&
                                         std::numeric_limits<long double>::max_exponent == 16384;

// A finite x87 extended value: (-1)^negative * significand * 2^exponent.
// The significand has its top bit set (subnormals are normalised here too),
// or is 0 for a zero, whose exponent is then 0; so equal values compare
// equal, except that a zero keeps its sign.
//
// Every operation rounds its exact result once to a 64-bit significand,
// nearest with ties to even, as the x87 does with its precision set to 64
// bits and underflow masked:
//   - a result below the smallest normal value is rounded to a subnormal
//     (fewer significand bits), and to a signed zero below half the smallest
//     subnormal: gradual underflow, silent, exactly as the hardware;
//   - a result above the largest finite value throws EOverflow, where the
//     hardware would give infinity;
//   - a division by zero throws EZeroDivide (0 / 0 too).
// There are no infinities and no NaNs.
//   Extended::FromInt32(1100) / Extended::FromInt32(2)  -> 550 exactly
//   Extended::FromInt32(1) / Extended::FromInt32(10)    -> 0xCCCCCCCCCCCCCCCD * 2^-67
//   Extended::FromParts(false, 1, 16383) * Extended::FromInt32(2)  -> throws EOverflow
class Extended {
 public:
  // Positive zero.
  Extended() = default;

  // (-1)^negative * significand * 2^exponent, rounded like any result (exact
  // when it fits; the significand needs no normalising).
  static Extended FromParts(bool negative, std::uint64_t significand, int exponent);

  static Extended FromInt32(std::int32_t value);

  // Precondition: `value` is finite. Exact where kLongDoubleIsX87 or long
  // double is a double; a wider one (IEEE quadruple, as on AArch64 Linux) is
  // rounded like a result, so its largest values throw EOverflow.
  static Extended FromLongDouble(long double value);

  // Exact; only where kLongDoubleIsX87.
  long double ToLongDouble() const;

  bool negative() const { return negative_; }
  std::uint64_t significand() const { return significand_; }
  int exponent() const { return exponent_; }
  bool IsZero() const { return significand_ == 0; }

  // This value times 2^n, rounded (exact unless it leaves the normal range).
  Extended Scaled(int n) const;

  friend Extended operator*(const Extended& a, const Extended& b);
  friend Extended operator/(const Extended& a, const Extended& b);

  bool operator==(const Extended&) const = default;

 private:
  // The exact value's part below the significand's lowest bit, as a
  // fraction t of that bit: 0, below 1/2, 1/2, above 1/2.
  enum class Tail { Zero, BelowHalf, Half, AboveHalf };

  // The one rounding of every operation: (-1)^negative * (significand + t)
  // * 2^exponent, significand with its top bit set, to the format.
  static Extended Rounded(bool negative, std::uint64_t significand, int exponent, Tail tail);
  static Extended Zero(bool negative);
  template <class Float>
  static Extended FromBinary(Float value);

  bool negative_ = false;
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
};

}  // namespace tempo
