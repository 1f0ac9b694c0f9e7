/*
 * Chains the 18-digit reduction, the rounding to thousandths and the writing into one display
 * text; the long double overload converts its argument and joins the same path.
 */
#include "tempo/tempo_text.h"

#include <cmath>
#include <stdexcept>

#include "tempo/decimal_separator.h"
#include "tempo/reduce_to_18_digits.h"
#include "tempo/round_to_thousandths.h"
#include "tempo/write_tempo.h"

namespace tempo {

std::string FormatTempo(long double value) {
  // FromLongDouble requires a finite value, so this check must come before the conversion.
  if (!std::isfinite(value)) {
    throw std::domain_error(std::string("FormatTempo: the tempo is not a finite number (") +
                            (std::isnan(value) ? "NaN" : value < 0 ? "-infinity" : "infinity") +
                            ")");
  }
  return FormatTempo(Extended::FromLongDouble(value));
}

std::string FormatTempo(const Extended& value) {
  return WriteTempo(RoundToThousandths(ReduceTo18Digits(value)), DecimalSeparator());
}

}  // namespace tempo
