#include "tempo/beat_tempo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <random>

#include "exact_model.h"

namespace tempo {
namespace {

struct ExactRow {
  std::int32_t elapsed_ms;
  std::int32_t beat_count;
  long double tempo;
};
void PrintTo(const ExactRow& row, std::ostream* out) {
  *out << row.elapsed_ms << " ms, " << row.beat_count << " beats";
}

class BeatTempoExact : public testing::TestWithParam<ExactRow> {};

TEST_P(BeatTempoExact, IsTheExactQuotient) {
  EXPECT_EQ(BeatTempo(GetParam().elapsed_ms, GetParam().beat_count), GetParam().tempo);
}

INSTANTIATE_TEST_SUITE_P(
    RepresentableTempos, BeatTempoExact,
    testing::Values(ExactRow{500, 1, 120.0L}, ExactRow{1000, 2, 120.0L}, ExactRow{1536, 1, 39.0625L},
                    ExactRow{960'000, 1, 0.0625L}, ExactRow{1, 1, 60000.0L},
                    ExactRow{2000, 2, 60.0L}, ExactRow{-500, 1, -120.0L},
                    // the largest tempo there is
                    ExactRow{1, std::numeric_limits<std::int32_t>::max(), 128849018820000.0L}));

TEST(BeatTempo, NoTimeElapsedIsADivisionByZero) {
  EXPECT_THROW(BeatTempo(0, 1), EZeroDivide);
  EXPECT_THROW(BeatTempo(0, 12345), EZeroDivide);
  EXPECT_THROW(BeatTempo(500, 0), EZeroDivide);
}

TEST(BeatTempo, ErrorTextIsJapanese) {
  EXPECT_STREQ(EZeroDivide().what(), "0 による浮動小数点数除算");
}

// Random measurements, each checked bit for bit against the two divisions
// done in exact arithmetic with a rounding after each. The single division
// 60000 * n / elapsed differs in the last bit for some of them, so the check
// tells the orders apart.
TEST(BeatTempo, MatchesTheTwoRoundedDivisionsBitForBit) {
  std::mt19937_64 random(20261220);
  std::uniform_int_distribution<std::int32_t> any_elapsed(std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
  std::uniform_int_distribution<std::int32_t> any_count(1, std::numeric_limits<std::int32_t>::max());
  std::uniform_int_distribution<std::int32_t> usual_elapsed(1, 3'600'000);
  std::uniform_int_distribution<std::int32_t> usual_count(1, 10'000);
  int one_division_differs = 0;
  for (int i = 0; i < 20'000; ++i) {
    const bool usual = i % 2 == 0;
    std::int32_t elapsed = usual ? usual_elapsed(random) : any_elapsed(random);
    const std::int32_t count = usual ? usual_count(random) : any_count(random);
    if (elapsed == 0) elapsed = 1;
    const mpq_class expected = model::BeatTempo(elapsed, count);
    ASSERT_EQ(model::ExactValue(BeatTempo(elapsed, count)), expected)
        << "elapsed " << elapsed << " ms, " << count << " beats";
    mpq_class ratio{mpz_class(60000) * count, mpz_class(elapsed)};
    ratio.canonicalize();
    const mpq_class one_division = model::RoundToExtended(ratio);
    if (one_division != expected) ++one_division_differs;
  }
  EXPECT_GT(one_division_differs, 0);
}

}  // namespace
}  // namespace tempo
