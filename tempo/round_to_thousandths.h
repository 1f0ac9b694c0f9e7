#pragma once

#include "tempo/decimal_digits.h"

namespace tempo {

// Step 2 of the tempo text: three decimals, round half up in magnitude (away
// from zero) on the given digits, not on the value they came from. The digits
// are cut after digit E + 3; a first cut digit of 5 or more adds one to the
// last kept digit, carrying left (all nines become a one, E + 1). E + 3 below
// 0 gives zero. Trailing zeros of the kept digits stay.
//   0.120062500000000000 E3 -> 0.120063 E3      (120.0625 -> 120.063)
//   0.999500000000000000 E0 -> 0.1000 E1        (0.9995 -> 1.000)
//   0.500000000000000000 E-3 -> 0.1 E-2         (0.0005 -> 0.001)
//   0.300000000000000000 E-4 -> zero            (0.00003 -> 0.000)
// The result never has more than E + 3 digits; the sign is kept.
DecimalDigits RoundToThousandths(const DecimalDigits& reduced);

}  // namespace tempo
