#pragma once

namespace forms {

// number * numerator / denominator, computed in 64 bits and rounded to the
// nearest integer, halves away from zero, as Windows' MulDiv does:
//   MulDiv(-12, 120, 96) == -15, MulDiv(187, 13, 12) == 203 (202.58),
//   MulDiv(3, 1, 2) == 2, MulDiv(-3, 1, 2) == -2.
// A zero denominator gives -1, also as MulDiv does. A result beyond int is
// held at int's largest or smallest value, where MulDiv gives -1: a size
// scaled too large must stay too large for the check after the scaling, not
// become a small one.
//   MulDiv(2000000000, 2, 1) == 2147483647, MulDiv(-2000000000, 2, 1) == -2147483648.
// The one rule of scaling for places, sizes and font heights.
int MulDiv(int number, int numerator, int denominator);

}  // namespace forms
