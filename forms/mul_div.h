#pragma once

namespace forms {

// number * numerator / denominator, computed in 64 bits and rounded to the
// nearest integer, halves away from zero, as Windows' MulDiv does:
//   MulDiv(-12, 120, 96) == -15, MulDiv(187, 13, 12) == 203 (202.58),
//   MulDiv(3, 1, 2) == 2, MulDiv(-3, 1, 2) == -2.
// A zero denominator or a result outside int gives -1, also as MulDiv does.
int MulDiv(int number, int numerator, int denominator);

}  // namespace forms
