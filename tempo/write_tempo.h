#pragma once

#include <string>
#include <string_view>

#include "tempo/decimal_digits.h"

namespace tempo {

// Step 3 of the tempo text: the characters of a value already rounded to
// three decimals. A minus sign only when negative and not zero; every integer
// digit, no grouping, "0" when there are none; the separator; exactly three
// decimals; " bpm".
//   0.120063 E3, "."  -> "120.063 bpm"
//   -0.6 E2, ","      -> "-60,000 bpm"
//   negative zero     -> "0.000 bpm"
//   0.1 E20           -> "10000000000000000000.000 bpm"
// Digits beyond the third decimal are not written (they are rounded first).
std::string WriteTempo(const DecimalDigits& rounded, std::string_view separator);

}  // namespace tempo
