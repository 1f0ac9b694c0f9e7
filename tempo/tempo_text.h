#pragma once

#include <string>

#include "tempo/extended.h"

namespace tempo {

// The display text of a tempo, pattern "##0.000 bpm":
//   FormatTempo(120)             -> "120.000 bpm"
//   FormatTempo(120.0625)        -> "120.063 bpm"  (half up, not half even)
//   FormatTempo(0.9995L)         -> "1.000 bpm"    (the nearest extended value is
//                                    just below the tie; 18 digits make it one)
//   FormatTempo(0.0004)          -> "0.000 bpm"
//   FormatTempo(-0.00003)        -> "0.000 bpm"    (no sign on a zero result)
//   FormatTempo(128849018820000) -> "128849018820000.000 bpm" (no grouping)
// With "," as the separator in force (decimal_separator.h), 120.0625 gives
// "120,063 bpm".
//
// Two roundings, in this order:
//   1. to 18 significant digits, round half to even on the extended-precision
//      product of the magnitude and a power of ten;
//   2. to three decimals, round half up (away from zero) on those 18 digits.
// Every integer digit is written, so the text grows with the magnitude: at
// most 4933 integer digits for the largest extended value.
std::string FormatTempo(const Extended& value);

// The same for a long double, which must be finite (infinity and NaN throw
// std::domain_error). Where long double is the x87 type the value is taken
// exactly; elsewhere it is first rounded to the nearest extended value,
// which changes nothing for a 53-bit double (a quadruple-precision long
// double beyond the largest extended value throws EOverflow).
std::string FormatTempo(long double value);

}  // namespace tempo
