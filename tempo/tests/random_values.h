#pragma once

// Seeded, repeatable long doubles for checking the tempo text against the
// exact model: the places where a rounding decides, and the far ends of the
// range. Each family comes with both signs.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace model {

inline std::vector<long double> RandomValues(int per_family) {
  std::mt19937_64 random(0x7E3B0C0DEULL);
  std::uniform_int_distribution<int> sign(0, 1);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<int> ulps(-3, 3);
  std::vector<long double> values;
  const auto add = [&](long double v) { values.push_back(sign(random) != 0 ? -v : v); };
  const auto nudge = [&](long double v) {
    for (int n = ulps(random); n != 0; n += n < 0 ? 1 : -1) {
      v = std::nextafter(v, n < 0 ? 0.0L : std::numeric_limits<long double>::infinity());
    }
    return v;
  };
  // A 64-bit significand with its top bit set, scaled to 2^exponent.
  const auto with_exponent = [&](int exponent) {
    const std::uint64_t significand = bits(random) | (std::uint64_t{1} << 63);
    return std::ldexp(static_cast<long double>(significand), exponent - 63);
  };

  std::uniform_int_distribution<int> magnitude(0, 15);
  std::uniform_int_distribution<std::int32_t> elapsed(1, std::numeric_limits<std::int32_t>::max());
  std::uniform_int_distribution<std::int32_t> beats(1, 100'000);
  std::uniform_int_distribution<int> any_exponent(-16445, 16383);
  std::uniform_int_distribution<int> tiny_exponent(-16445, -16300);
  std::uniform_int_distribution<int> huge_exponent(16250, 16383);
  std::uniform_int_distribution<int> decimal_exponent(-4930, 4930);
  std::uniform_int_distribution<std::uint64_t> eighteen_digits(100'000'000'000'000'000,
                                                               999'999'999'999'999'999);
  for (int i = 0; i < per_family; ++i) {
    // Near a tie at the third decimal: (k + 1/2) / 1000, a few ulps either way.
    std::uniform_int_distribution<std::uint64_t> thousandths(
        0, static_cast<std::uint64_t>(std::pow(10.0L, magnitude(random) + 3)));
    add(nudge((static_cast<long double>(thousandths(random)) + 0.5L) / 1000.0L));
    // Tempos as the counter computes them.
    add(60000.0L / (static_cast<long double>(elapsed(random)) / beats(random)));
    // Anywhere in the range, subnormals included.
    add(with_exponent(any_exponent(random)));
    add(with_exponent(tiny_exponent(random)));
    add(with_exponent(huge_exponent(random)));
    // Around powers of ten, where the decimal exponent changes.
    add(nudge(std::pow(10.0L, static_cast<long double>(decimal_exponent(random)))));
    // Exact halves at the 18th digit, where step 1 rounds half to even.
    add(static_cast<long double>(eighteen_digits(random)) + 0.5L);
  }
  using Limits = std::numeric_limits<long double>;
  for (long double v : {Limits::max(), Limits::min(), Limits::denorm_min(), 0.0L}) {
    values.push_back(v);
    values.push_back(-v);
  }
  return values;
}

}  // namespace model
