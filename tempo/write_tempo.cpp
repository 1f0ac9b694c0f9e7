/*
 * Builds the tempo text from left to right: sign, integer digits, separator, three decimals and
 * unit. It reads the digits by position, and positions outside the string give '0', which pads
 * both ends.
 */
#include "tempo/write_tempo.h"

#include <cstddef>

namespace tempo {
namespace {

constexpr int kDecimals = 3;

char DigitAt(const DecimalDigits& d, int i) {
  return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)]
                                                           : '0';
}

bool IsZero(const DecimalDigits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

}  // namespace

std::string WriteTempo(const DecimalDigits& rounded, std::string_view separator) {
  std::string text;
  if (rounded.negative && !IsZero(rounded)) text += '-';
  // Zero takes the other branch whatever its exponent, or it would print a row of zeros.
  if (rounded.exponent > 0 && !IsZero(rounded)) {
    for (int i = 0; i < rounded.exponent; ++i) text += DigitAt(rounded, i);
  } else {
    text += '0';
  }
  text += separator;
  // The exponent is also the index of the first decimal: with "1" and -2, indexes -2, -1 and 0
  // give 001.
  for (int i = 0; i < kDecimals; ++i) text += DigitAt(rounded, rounded.exponent + i);
  text += " bpm";
  return text;
}

}  // namespace tempo
