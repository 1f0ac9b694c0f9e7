/*
 * Scales an int by a fraction in 64-bit arithmetic, moving the sign out of the divisor, rounding
 * the magnitude and clamping the result to int.
 */
#include "forms/mul_div.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace forms {

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = std::int64_t{number} * numerator;
  std::int64_t divisor = denominator;
  if (divisor < 0) {
    product = -product;
    divisor = -divisor;
  }
  // Round the magnitude: add half the divisor before truncating.
  const std::int64_t half = divisor / 2;
  const std::int64_t magnitude = product < 0 ? -product : product;
  // For MulDiv(-3, 1, 2) the magnitude is 3 and half is 1: (3 + 1) / 2 = 2, negated to -2.
  std::int64_t quotient = (magnitude + half) / divisor;
  if (product < 0) quotient = -quotient;
  return static_cast<int>(std::clamp<std::int64_t>(quotient, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

}  // namespace forms
