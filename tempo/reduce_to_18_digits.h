#pragma once

#include "tempo/decimal_digits.h"
#include "tempo/extended.h"

namespace tempo {

// Step 1 of the tempo text: 18 significant digits of a finite value.
// E is the decimal exponent of the magnitude, 10^(E-1) <= |value| < 10^E. The
// magnitude is multiplied in extended precision (64-bit significand, one
// rounding) by 10^(18-E), itself rounded to a 64-bit significand; the product
// is rounded to an integer half to even. Should that reach 10^18, it becomes
// 10^17 and E + 1. The result has exactly 18 digits, or none for a zero.
//   120.0625 -> 120062500000000000, E 3
//   0.9995   -> 999500000000000000, E 0   (its nearest extended value is
//                                           0.99949999999999999998...)
//   -60      -> -600000000000000000, E 2
DecimalDigits ReduceTo18Digits(const Extended& value);

}  // namespace tempo
