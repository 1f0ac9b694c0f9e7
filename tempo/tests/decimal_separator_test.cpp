/*
 * Checks which separators are accepted and that refused ones give a full stop.
 */
#include "tempo/decimal_separator.h"

#include <gtest/gtest.h>

namespace tempo {
namespace {

TEST(SetDecimalSeparator, KeepsOneCharacterAndRefusesTheRest) {
  SetDecimalSeparator(",");
  EXPECT_EQ(DecimalSeparator(), ",");
  // Two bytes in UTF-8, so the limit counts characters, not bytes.
  SetDecimalSeparator("\u066B");
  EXPECT_EQ(DecimalSeparator(), "\u066B");
  SetDecimalSeparator(",'");
  EXPECT_EQ(DecimalSeparator(), ".");
  // Set again so the full stop expected below cannot be left over from the previous case.
  SetDecimalSeparator(",");
  SetDecimalSeparator("");
  EXPECT_EQ(DecimalSeparator(), ".");
}

}  // namespace
}  // namespace tempo
