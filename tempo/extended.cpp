#include "tempo/extended.h"

#include <cmath>

namespace tempo {

ExtendedParts SplitExtended(long double value) {
  ExtendedParts parts;
  parts.negative = std::signbit(value);
  if (value == 0) return parts;
  int exponent = 0;
  // frexp gives [0.5, 1) for subnormals too; scaling it by 2^64 is exact.
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  parts.significand = static_cast<std::uint64_t>(std::ldexp(fraction, kSignificandBits));
  parts.exponent = exponent - kSignificandBits;
  return parts;
}

}  // namespace tempo
