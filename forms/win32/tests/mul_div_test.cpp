// The layer's own MulDiv, which the start-up scaling uses, against the
// system's wherever the result is an int.
#include "forms/mul_div.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "forms/graphics.h"
#include <windows.h>

namespace forms {
namespace {

// The system's answer, except where the quotient is beyond int: there the
// system gives -1 and ours holds the result at int's limit of its sign.
int Expected(int a, int b, int c) {
  const std::int64_t product = std::int64_t{a} * b;
  const std::int64_t truncated = c == 0 ? 0 : product / c;
  if (truncated > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (truncated < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return ::MulDiv(a, b, c);
}

TEST(MulDiv, AgreesWithTheSystems) {
  // Not INT_MIN: Wine negates a negative divisor in int, which overflows there
  // (docs/quirks.md: wine-muldiv-int-min).
  const int edges[] = {0, 1, -1, 2, -2, 3, 12, -12, 13, 15, 19, 96, 120, 138, 187, 2000000000,
                       -2000000000, 2147483647, -2147483647};
  for (int a : edges)
    for (int b : edges)
      for (int c : edges)
        ASSERT_EQ(forms::MulDiv(a, b, c), Expected(a, b, c)) << a << " * " << b << " / " << c;
  // Halves and near halves over small numbers, where the scaling lives.
  std::mt19937 random(20261220);
  std::uniform_int_distribution<int> small(-5000, 5000), divisor(1, 400);
  for (int i = 0; i < 100000; ++i) {
    const int a = small(random), b = small(random), c = (i % 2 ? 1 : -1) * divisor(random);
    ASSERT_EQ(forms::MulDiv(a, b, c), ::MulDiv(a, b, c)) << a << " * " << b << " / " << c;
  }
}

}  // namespace
}  // namespace forms
