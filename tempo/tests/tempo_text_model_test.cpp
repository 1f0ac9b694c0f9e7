/*
 * Compares FormatTempo with the exact model's text over generated values, and prints the exact
 * value where the two differ.
 */
#include "tempo/tempo_text.h"

#include <gtest/gtest.h>

#include "tempo/decimal_separator.h"
#include "exact_model.h"
#include "random_values.h"

namespace tempo {
namespace {

TEST(FormatTempo, MatchesTheExactModel) {
  SetDecimalSeparator(".");
  for (long double value : model::RandomValues(1500)) {
    ASSERT_EQ(FormatTempo(value), model::TempoText(value, ".")) << model::ExactValue(value);
  }
}

}  // namespace
}  // namespace tempo
