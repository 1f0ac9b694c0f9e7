#pragma once

#include <string>

namespace tempo {

// A decimal number as its digits: (-1)^negative * 0.d1 d2 ... dn * 10^exponent.
// `digits` holds '0'..'9' and starts with a non-zero digit; no digits is zero
// (exponent then 0). The sign is kept for a zero too: it is the sign of the
// value the digits came from.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;

  bool operator==(const DecimalDigits&) const = default;
};

}  // namespace tempo
