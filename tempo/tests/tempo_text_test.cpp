#include "tempo/tempo_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <ostream>
#include <string>

#include "exact_model.h"
#include "random_values.h"

namespace tempo {
namespace {

class TempoTextTest : public testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparator("."); }
  void TearDown() override { SetDecimalSeparator("."); }
};

struct TextRow {
  const char* name;
  long double value;
  const char* text;
};
void PrintTo(const TextRow& row, std::ostream* out) { *out << row.name; }

class FormatTempoRows : public testing::TestWithParam<TextRow> {
 protected:
  void SetUp() override { SetDecimalSeparator("."); }
};

TEST_P(FormatTempoRows, ShowsThisText) { EXPECT_EQ(FormatTempo(GetParam().value), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatTempoRows,
    testing::Values(
        TextRow{"Whole", 120.0L, "120.000 bpm"},
        // exactly 120.0625: half up, where half to even would give 120.062
        TextRow{"ExactHalfGoesUp", 120.0625L, "120.063 bpm"},
        TextRow{"ExactHalfBelowOne", 0.3125L, "0.313 bpm"},
        TextRow{"ExactHalfInTheLastDecimal", 0.0625L, "0.063 bpm"},
        TextRow{"CarryIntoTheThousands", 999.9995L, "1000.000 bpm"},
        TextRow{"HalfAThousandth", 0.0005L, "0.001 bpm"},
        TextRow{"BelowHalfAThousandth", 0.0004L, "0.000 bpm"},
        TextRow{"LargestTempoNoGrouping", 128849018820000.0L, "128849018820000.000 bpm"},
        TextRow{"Negative", -60.0L, "-60.000 bpm"},
        TextRow{"NegativeRoundingToZeroHasNoSign", -0.00003L, "0.000 bpm"},
        // just below the tie as a long double, the tie after 18 digits
        TextRow{"NearestToATieBelowIt", 0.9995L, "1.000 bpm"}),
    [](const testing::TestParamInfo<TextRow>& row) { return std::string(row.param.name); });

TEST_F(TempoTextTest, CommaSeparator) {
  SetDecimalSeparator(",");
  EXPECT_EQ(FormatTempo(120.0625L), "120,063 bpm");
}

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

TEST_F(TempoTextTest, LargestLongDoubleWritesEveryIntegerDigit) {
  const std::string text = FormatTempo(std::numeric_limits<long double>::max());
  EXPECT_EQ(text.size(), 4933 + std::string(".000 bpm").size());
  // The exact value is 1.18973149535723176502...e4932, but step 1 multiplies by
  // 10^-4915 rounded down to 64 bits, and the product falls below ...176.5.
  EXPECT_EQ(text.substr(0, 18), "118973149535723176");
  EXPECT_EQ(text.substr(18, 4933 - 18), std::string(4933 - 18, '0'));
}

TEST_F(TempoTextTest, NonFiniteValuesAreRefused) {
  using Limits = std::numeric_limits<long double>;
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

TEST_F(TempoTextTest, MatchesTheExactModel) {
  for (long double value : model::RandomValues(1500)) {
    ASSERT_EQ(FormatTempo(value), model::TempoText(value, ".")) << model::ExactValue(value);
  }
}

}  // namespace
}  // namespace tempo
