/*
 * Checks the text FormatTempo gives for chosen values, passed as Extended and, where the platform
 * allows, as long double. The table holds the edge cases of rounding to three decimals, of the
 * sign and of size. The tests after it cover the separator, the largest finite value and the
 * values that are refused. The separator is state shared between tests, so both fixtures set the
 * point before each test.
 */
#include "tempo/tempo_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <ostream>
#include <string>

#include "tempo/decimal_separator.h"

namespace tempo {
namespace {

// Sets the point afterwards too, so a test that chose a comma doesn't pass it on, even when an
// assertion ends it early.
class TempoTextTest : public testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator("."); }
  void TearDown() override { SetDecimalSeparator("."); }
};

// Each value as the extended value it stands for, and as the long double
// literal that is that value where long double is the x87 type.
struct TextRow {
  const char* name;
  Extended value;
  // Read only where long double is the x87 type; there it must equal the value exactly.
  long double literal;
  const char* text;
};
void PrintTo(const TextRow& row, std::ostream* out) { *out << row.name; }

// The value is significand * 2^exponent: 1921 with -4 is 1921 / 16 = 120.0625.
Extended Parts(bool negative, std::uint64_t significand, int exponent) {
  return Extended::FromParts(negative, significand, exponent);
}

class FormatTempoRows : public testing::TestWithParam<TextRow> {
 protected:
  void SetUp() override { SetDecimalSeparator("."); }
};

TEST_P(FormatTempoRows, ShowsThisText) { EXPECT_EQ(FormatTempo(GetParam().value), GetParam().text); }

TEST_P(FormatTempoRows, ShowsThisTextForTheLongDouble) {
  // With another long double the literals round differently, so 0.9995L would no longer be the
  // value the row describes.
  if (!kLongDoubleIsX87) GTEST_SKIP() << "long double is not the x87 type here";
  // Shows first that both columns hold the same number, so that a wrong text points at the
  // formatting.
  EXPECT_EQ(Extended::FromLongDouble(GetParam().literal), GetParam().value);
  EXPECT_EQ(FormatTempo(GetParam().literal), GetParam().text);
}

// Values a hair below a tie still go up, because the digits are first rounded to 18:
// 999.99949999999999999955 becomes 999.999500000000000, and the half then carries to 1000.000. The
// largest tempo is 2^31 - 1 beats in 1 ms, 2147483647 * 60000.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatTempoRows,
    testing::Values(
        TextRow{"Whole", Extended::FromInt32(120), 120.0L, "120.000 bpm"},
        // exactly 120.0625: half up, where half to even would give 120.062
        TextRow{"ExactHalfGoesUp", Parts(false, 1921, -4), 120.0625L, "120.063 bpm"},
        TextRow{"ExactHalfBelowOne", Parts(false, 5, -4), 0.3125L, "0.313 bpm"},
        TextRow{"ExactHalfInTheLastDecimal", Parts(false, 1, -4), 0.0625L, "0.063 bpm"},
        // 999.99949999999999999955...
        TextRow{"CarryIntoTheThousands", Parts(false, 0xF9FFF7CED916872B, -54), 999.9995L,
                "1000.000 bpm"},
        // 0.00049999999999999999997...
        TextRow{"HalfAThousandth", Parts(false, 0x83126E978D4FDF3B, -74), 0.0005L, "0.001 bpm"},
        TextRow{"BelowHalfAThousandth", Parts(false, 0xD1B71758E219652C, -75), 0.0004L,
                "0.000 bpm"},
        TextRow{"LargestTempoNoGrouping", Parts(false, 128849018820000, 0), 128849018820000.0L,
                "128849018820000.000 bpm"},
        TextRow{"Negative", Extended::FromInt32(-60), -60.0L, "-60.000 bpm"},
        TextRow{"NegativeRoundingToZeroHasNoSign", Parts(true, 0xFBA8826AA8EB4635, -79), -0.00003L,
                "0.000 bpm"},
        // 0.99949999999999999998...: just below the tie, the tie after 18 digits
        TextRow{"NearestToATieBelowIt", Parts(false, 0xFFDF3B645A1CAC08, -64), 0.9995L,
                "1.000 bpm"}),
    [](const testing::TestParamInfo<TextRow>& row) { return std::string(row.param.name); });

TEST_F(TempoTextTest, CommaSeparator) {
  SetDecimalSeparator(",");
  EXPECT_EQ(FormatTempo(120.0625L), "120,063 bpm");
}

// A separator must be one character; with two, the setting falls back to the point instead of
// keeping the old value or raising.
TEST_F(TempoTextTest, TwoCharacterSeparatorGivesAPoint) {
  SetDecimalSeparator(",,");
  EXPECT_EQ(DecimalSeparator(), ".");
  EXPECT_EQ(FormatTempo(120.0625L), "120.063 bpm");
}

TEST_F(TempoTextTest, SeparatorChangeTakesEffectAtTheNextFormat) {
  EXPECT_EQ(FormatTempo(60.0L), "60.000 bpm");
  SetDecimalSeparator(",");
  EXPECT_EQ(FormatTempo(60.0L), "60,000 bpm");
  SetDecimalSeparator(".");
  EXPECT_EQ(FormatTempo(60.0L), "60.000 bpm");
}

TEST_F(TempoTextTest, LargestValueWritesEveryIntegerDigit) {
  // All 64 significand bits set at the largest exponent is the greatest finite value, about
  // 1.19e4932, which has 4933 integer digits.
  const std::string text = FormatTempo(Parts(false, ~std::uint64_t{0}, kMaxExponent));
  EXPECT_EQ(text.size(), 4933 + std::string(".000 bpm").size());
  // The exact value is 1.18973149535723176502...e4932, but step 1 multiplies by
  // 10^-4915 rounded down to 64 bits, and the product falls below ...176.5.
  EXPECT_EQ(text.substr(0, 18), "118973149535723176");
  // Only 18 significant digits survive the conversion; the other 4915 places are filled with
  // zeros.
  EXPECT_EQ(text.substr(18, 4933 - 18), std::string(4933 - 18, '0'));
}

TEST_F(TempoTextTest, NonFiniteValuesAreRefused) {
  using Limits = std::numeric_limits<long double>;
  // Returns the exception's message, or "no error" when nothing is thrown, so either outcome shows
  // up as a plain string comparison.
  const auto message = [](long double v) {
    try {
      FormatTempo(v);
    } catch (const std::domain_error& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(Limits::infinity()), "FormatTempo: the tempo is not a finite number (infinity)");
  EXPECT_EQ(message(-Limits::infinity()),
            "FormatTempo: the tempo is not a finite number (-infinity)");
  EXPECT_EQ(message(Limits::quiet_NaN()), "FormatTempo: the tempo is not a finite number (NaN)");
}

}  // namespace
}  // namespace tempo
