#include "tempo/beat_tempo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "exact_model.h"

namespace tempo {
namespace {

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
