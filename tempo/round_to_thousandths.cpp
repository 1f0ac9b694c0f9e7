/*
 * Shortens a digit string to three decimals, working on the characters alone. The exponent fixes
 * where the cut falls, and the first cut digit decides between truncating and carrying.
 */
#include "tempo/round_to_thousandths.h"

#include <cstddef>

namespace tempo {
namespace {

constexpr int kDecimals = 3;

enum class Cut {
  Nothing,     // no digit beyond the third decimal
  BelowRange,  // every digit lies beyond the third decimal's neighbour: zero
  Down,        // the first cut digit is 0..4
  Up,          // the first cut digit is 5..9
};

// `keep` is both the number of digits kept and the index of the first cut digit. The two early
// returns leave it within 0 to size - 1 before it is used as an index.
Cut DecideCut(const DecimalDigits& d, int keep) {
  if (d.digits.empty() || keep >= static_cast<int>(d.digits.size())) return Cut::Nothing;
  if (keep < 0) return Cut::BelowRange;
  return d.digits[static_cast<std::size_t>(keep)] >= '5' ? Cut::Up : Cut::Down;
}

DecimalDigits Zero(bool negative) { return {negative, "", 0}; }

}  // namespace

DecimalDigits RoundToThousandths(const DecimalDigits& reduced) {
  const int keep = reduced.exponent + kDecimals;
  DecimalDigits rounded = reduced;
  switch (DecideCut(reduced, keep)) {
    case Cut::Nothing:
      return rounded;
    case Cut::BelowRange:
      return Zero(reduced.negative);
    case Cut::Down:
      rounded.digits.resize(static_cast<std::size_t>(keep));
      // With keep 0 nothing is left: 0.0004 has E -3 and first digit 4, so it becomes a plain zero
      // with exponent 0.
      if (rounded.digits.empty()) return Zero(reduced.negative);
      return rounded;
    case Cut::Up:
      rounded.digits.resize(static_cast<std::size_t>(keep));
      for (std::size_t i = rounded.digits.size(); i-- > 0;) {
        if (rounded.digits[i] != '9') {
          ++rounded.digits[i];
          return rounded;
        }
        rounded.digits[i] = '0';
      }
      // Reached when the kept digits were all nines, or when none were kept: 0.0005 has E -3 and
      // keep 0, so it becomes 1 with E -2, which is 0.001.
      rounded.digits.insert(rounded.digits.begin(), '1');
      ++rounded.exponent;
      return rounded;
  }
  return rounded;
}

}  // namespace tempo
