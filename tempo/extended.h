#pragma once

#include <cstdint>
#include <limits>

namespace tempo {

// The rounding of the tempo text is defined on the x87 80-bit extended type:
// a 64-bit significand with an explicit leading bit, 15-bit exponent.
inline constexpr int kSignificandBits = 64;
inline constexpr int kMaxBinaryExponent = 16384;
static_assert(std::numeric_limits<long double>::radix == 2 &&
                  std::numeric_limits<long double>::digits == kSignificandBits &&
                  std::numeric_limits<long double>::max_exponent == kMaxBinaryExponent,
              "long double must be the x87 80-bit extended type");

// The exact value of a finite long double: (-1)^negative * significand *
// 2^exponent. The significand has its top bit set (subnormals are normalised
// here), or is 0 for a zero.
struct ExtendedParts {
  bool negative = false;
  std::uint64_t significand = 0;
  int exponent = 0;
};

// Precondition: `value` is finite.
ExtendedParts SplitExtended(long double value);

}  // namespace tempo
