/*
 * Compares BeatTempo with quotients that the extended format holds exactly, and checks that a zero
 * in either argument throws.
 */
#include "tempo/beat_tempo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace tempo {
namespace {

struct ExactRow {
  std::int32_t elapsed_ms;
  std::int32_t beat_count;
  Extended tempo;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExactRow; failures then name the measurement.
void PrintTo(const ExactRow& row, std::ostream* out) {
  *out << row.elapsed_ms << " ms, " << row.beat_count << " beats";
}

class BeatTempoExact : public testing::TestWithParam<ExactRow> {};

TEST_P(BeatTempoExact, IsTheExactQuotient) {
  // Extended's equality compares sign, significand and exponent, so there is no tolerance.
  EXPECT_EQ(BeatTempo(GetParam().elapsed_ms, GetParam().beat_count), GetParam().tempo);
}

// 60000 / 1536 is 39.0625, or 625 * 2^-4. In the last row the mean 1 / (2^31 - 1) is itself
// inexact, yet rounding the second quotient gives the integer 60000 * (2^31 - 1) again.
INSTANTIATE_TEST_SUITE_P(
    RepresentableTempos, BeatTempoExact,
    testing::Values(ExactRow{500, 1, Extended::FromInt32(120)},
                    ExactRow{1000, 2, Extended::FromInt32(120)},
                    ExactRow{1536, 1, Extended::FromParts(false, 625, -4)},  // 39.0625
                    ExactRow{960'000, 1, Extended::FromParts(false, 1, -4)},  // 0.0625
                    ExactRow{1, 1, Extended::FromInt32(60000)},
                    ExactRow{2000, 2, Extended::FromInt32(60)},
                    ExactRow{-500, 1, Extended::FromInt32(-120)},
                    // the largest tempo there is
                    ExactRow{1, std::numeric_limits<std::int32_t>::max(),
                             Extended::FromParts(false, 128849018820000, 0)}));

TEST(BeatTempo, NoTimeElapsedIsADivisionByZero) {
  EXPECT_THROW(BeatTempo(0, 1), EZeroDivide);
  EXPECT_THROW(BeatTempo(0, 12345), EZeroDivide);
  // Here the mean of 500 ms over 0 beats already divides by zero; with no time elapsed and a
  // non-zero count, the mean is 0 and the division by it throws.
  EXPECT_THROW(BeatTempo(500, 0), EZeroDivide);
  EXPECT_THROW(BeatTempo(0, 0), EZeroDivide);
}

TEST(BeatTempo, ErrorTextIsJapanese) {
  EXPECT_STREQ(EZeroDivide().what(), "0 による浮動小数点数除算");
}

}  // namespace
}  // namespace tempo
