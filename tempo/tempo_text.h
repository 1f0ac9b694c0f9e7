#pragma once

#include <string>
#include <string_view>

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
// With "," as the separator, 120.0625 gives "120,063 bpm".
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

// The decimal separator in force for the whole process: one character (one
// Unicode code point) in UTF-8. "." until set or read.
const std::string& DecimalSeparator();

// Sets the separator. Anything but exactly one UTF-8 encoded code point
// (empty, two characters, malformed UTF-8) sets ".".
void SetDecimalSeparator(std::string_view separator);

// Reads the separator from the environment's numeric locale (LC_ALL, then
// LC_NUMERIC, then LANG; the first one set and not empty, else "C") without
// touching the process's or the thread's locale, and sets it. A locale that
// can't be loaded, or whose separator isn't exactly one character, gives ".".
// Called at start-up and again when the user's settings change. POSIX
// only: on Windows the application reads the regional settings itself.
void ReadDecimalSeparator();

}  // namespace tempo
