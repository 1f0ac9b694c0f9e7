#include "tempo/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tempo/floating_point_error.h"
#include "tempo/power_of_ten.h"

// The software type against the x87 itself, operation by operation and bit
// for bit, on seeded random operands. The x87 runs here as the program's
// convention has it: 64-bit precision, nearest-even, underflow masked (the
// Linux default); only an overflow differs on purpose, where the hardware
// gives infinity and the type throws.

namespace tempo {
namespace {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;

// The inverse of an odd number modulo 2^64 (Newton's iteration doubles the
// correct low bits each step: 3, 6, 12, 24, 48, 96).
std::uint64_t InverseModulo2To64(std::uint64_t odd) {
  std::uint64_t x = odd;
  for (int i = 0; i < 5; ++i) x *= 2 - odd * x;
  return x;
}

// The 128-bit a * b + c as two halves, by 32-bit limbs (no __int128 on i386).
struct Product {
  std::uint64_t high;
  std::uint64_t low;
};
Product MultiplyAdd(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  const std::uint64_t limbs_a[2] = {a & 0xFFFFFFFF, a >> 32};
  const std::uint64_t limbs_b[2] = {b & 0xFFFFFFFF, b >> 32};
  std::uint64_t limbs[4] = {c & 0xFFFFFFFF, c >> 32, 0, 0};
  for (int i = 0; i < 2; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 2; ++j) {
      const std::uint64_t t = limbs_a[i] * limbs_b[j] + limbs[i + j] + carry;
      limbs[i + j] = t & 0xFFFFFFFF;
      carry = t >> 32;
    }
    for (int k = i + 2; carry != 0 && k < 4; ++k) {
      const std::uint64_t t = limbs[k] + carry;
      limbs[k] = t & 0xFFFFFFFF;
      carry = t >> 32;
    }
  }
  return {limbs[2] | (limbs[3] << 32), limbs[0] | (limbs[1] << 32)};
}

class AgainstTheX87 : public testing::Test {
 protected:
  void SetUp() override {
    if (!kLongDoubleIsX87) GTEST_SKIP() << "no x87 long double to compare with";
  }
  void TearDown() override {
    if (compared_ == 0) return;
    std::printf("[ x87      ] %lld operations compared, %lld mismatches\n", compared_, mismatches_);
    RecordProperty("compared", std::to_string(compared_));
    RecordProperty("mismatches", std::to_string(mismatches_));
  }

  // One operation both ways; a mismatch fails the test at once and says which.
  void Check(const char* what, const Extended& a, const Extended& b, char op) {
    ++compared_;
    const long double x = a.ToLongDouble();
    const long double y = b.ToLongDouble();
    const long double hardware = op == '*' ? x * y : x / y;
    bool overflow = false;
    bool by_zero = false;
    Extended software;
    try {
      software = op == '*' ? a * b : a / b;
    } catch (const EOverflow&) {
      overflow = true;
    } catch (const EZeroDivide&) {
      by_zero = true;
    }
    const bool same = overflow  ? std::isinf(hardware)
                      : by_zero ? y == 0 && !std::isfinite(hardware)
                                : std::isfinite(hardware) && Extended::FromLongDouble(hardware) == software;
    if (!same && ++mismatches_ <= 5) {
      ADD_FAILURE() << what << ": " << std::hex << a.significand() << "p" << std::dec << a.exponent() << ' '
             << op << ' ' << std::hex << b.significand() << "p" << std::dec << b.exponent()
             << (overflow ? " overflows in software" : by_zero ? " divides by zero in software" : " differs");
    }
  }

  void CheckConversion(std::int32_t v) {
    ++compared_;
    if (!(Extended::FromInt32(v) == Extended::FromLongDouble(static_cast<long double>(v))) &&
        ++mismatches_ <= 5) {
      ADD_FAILURE() << "FromInt32(" << v << ")";
    }
  }

  Extended Random(std::uint64_t significand, int exponent) {
    return Extended::FromParts(sign_(random_) != 0, significand, exponent);
  }
  std::uint64_t RandomSignificand() { return bits_(random_) | kTop; }
  // The largest and smallest significands, their neighbours, or any.
  std::uint64_t ExtremeSignificand() {
    static constexpr std::uint64_t kEnds[] = {kTop, kTop + 1, kTop + 2, ~std::uint64_t{0},
                                              ~std::uint64_t{0} - 1, kTop | (kTop >> 1)};
    const std::uint64_t pick = bits_(random_) % 8;
    return pick < 6 ? kEnds[pick] : RandomSignificand();
  }

  std::mt19937_64 random_{0x87'80'64};
  std::uniform_int_distribution<std::uint64_t> bits_;
  std::uniform_int_distribution<int> sign_{0, 1};
  long long compared_ = 0;
  long long mismatches_ = 0;
};

constexpr int kPerFamily = 400'000;

TEST_F(AgainstTheX87, Int32Conversion) {
  std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  for (std::int32_t v : {0, 1, -1, 60000, std::numeric_limits<std::int32_t>::max(),
                         std::numeric_limits<std::int32_t>::min()}) {
    CheckConversion(v);
  }
  for (int i = 0; i < kPerFamily; ++i) CheckConversion(any(random_));
}

// Both divisions of a tempo, for every kind of measurement: one short
// interval, minutes of steady taps, pauses of days, the wrapped negative
// elapsed times, and every count up to the largest.
TEST_F(AgainstTheX87, TapTempoDivisions) {
  const auto tempo = [&](std::int32_t elapsed, std::int32_t beats) {
    const Extended mean = Extended::FromInt32(elapsed) / Extended::FromInt32(beats);
    Check("mean beat", Extended::FromInt32(elapsed), Extended::FromInt32(beats), '/');
    Check("tempo", Extended::FromInt32(60000), mean, '/');
  };
  for (std::int32_t elapsed = 1; elapsed <= 2000; ++elapsed) {
    for (std::int32_t beats = 1; beats <= 64; ++beats) tempo(elapsed, beats);
  }
  using Int = std::uniform_int_distribution<std::int32_t>;
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  Int interval(1, 3000), count(1, 100'000), any_count(1, kMax), any_elapsed(1, kMax),
      negative(std::numeric_limits<std::int32_t>::min(), -1), jitter(-50, 50);
  for (int i = 0; i < kPerFamily / 4; ++i) {
    const std::int32_t beats = count(random_);
    // steady taps with some jitter in all
    tempo(static_cast<std::int32_t>(std::int64_t{interval(random_)} * beats % kMax) + jitter(random_) + 51,
          beats);
    tempo(any_elapsed(random_), any_count(random_));
    tempo(negative(random_), count(random_));
    tempo(interval(random_), any_count(random_));
  }
}

TEST_F(AgainstTheX87, DivisionOfAnyOperands) {
  std::uniform_int_distribution<int> any_exponent(kMinExponent - 70, kMaxExponent);
  std::uniform_int_distribution<int> near_one(-80, 80);
  for (int i = 0; i < kPerFamily; ++i) {
    const Extended a = Random(ExtremeSignificand(), near_one(random_));
    const Extended b = Random(ExtremeSignificand(), near_one(random_));
    Check("near one", a, b, '/');
    Check("anywhere", Random(RandomSignificand(), any_exponent(random_)),
          Random(RandomSignificand(), any_exponent(random_)), '/');
    // quotients at the subnormal and the overflow boundary
    const int low = near_one(random_);
    Check("subnormal quotient", Random(RandomSignificand(), kMinExponent + low),
          Random(ExtremeSignificand(), near_one(random_) / 2), '/');
    Check("overflowing quotient", Random(RandomSignificand(), kMaxExponent - 21 + low / 4),
          Random(ExtremeSignificand(), -63 - low % 3), '/');
  }
}

TEST_F(AgainstTheX87, MultiplicationOfAnyOperands) {
  std::uniform_int_distribution<int> any_exponent(kMinExponent - 70, kMaxExponent);
  std::uniform_int_distribution<int> near_one(-80, 80);
  for (int i = 0; i < kPerFamily; ++i) {
    Check("near one", Random(ExtremeSignificand(), near_one(random_)),
          Random(ExtremeSignificand(), near_one(random_)), '*');
    Check("anywhere", Random(RandomSignificand(), any_exponent(random_)),
          Random(RandomSignificand(), any_exponent(random_)), '*');
    Check("subnormal product", Random(RandomSignificand(), kMinExponent / 2 + near_one(random_)),
          Random(ExtremeSignificand(), kMinExponent / 2 - 63 + near_one(random_) / 4), '*');
    Check("overflowing product", Random(RandomSignificand(), kMaxExponent / 2 + near_one(random_) / 8),
          Random(ExtremeSignificand(), kMaxExponent / 2 + 63), '*');
  }
}

// Products whose low 64 bits are 2^63 + delta: exact ties for delta 0, and
// the nearest non-ties around them. a = (2^63 + delta) / b modulo 2^64.
TEST_F(AgainstTheX87, MultiplicationNearTies) {
  std::uniform_int_distribution<int> delta(-2, 2), shift(-200, 200);
  for (int found = 0; found < kPerFamily;) {
    const std::uint64_t b = RandomSignificand() | 1;
    const std::uint64_t a = (kTop + static_cast<std::uint64_t>(delta(random_))) * InverseModulo2To64(b);
    if (a < kTop || (MultiplyAdd(a, b, 0).high & kTop) == 0) continue;
    ++found;
    Check("tie", Random(a, shift(random_)), Random(b, shift(random_)), '*');
    // the same tie at the subnormal boundary, where it moves
    Check("subnormal tie", Random(a, kMinExponent / 2 + shift(random_) / 50),
          Random(b, kMinExponent / 2 - 63 + shift(random_) / 50), '*');
  }
}

// Quotients a * 2^64 / b = q + r / b with r = b / 2 + delta: as near to a
// tie as a quotient of 64-bit significands gets (it never is one). q makes
// b * q + r a multiple of 2^64, so that a is a whole number.
TEST_F(AgainstTheX87, DivisionNearTies) {
  std::uniform_int_distribution<int> delta(-2, 2), shift(-200, 200);
  for (int found = 0; found < kPerFamily;) {
    const std::uint64_t b = RandomSignificand() | 1;
    const std::uint64_t r = b / 2 + static_cast<std::uint64_t>(delta(random_));
    const std::uint64_t q = (std::uint64_t{0} - r) * InverseModulo2To64(b);
    const Product n = MultiplyAdd(b, q, r);
    if (q < kTop || n.low != 0 || n.high < kTop) continue;
    ++found;
    Check("near tie", Random(n.high, shift(random_)), Random(b, shift(random_)), '/');
  }
}

// The 18-digit stage's product: a significand scaled to [1, 2) times a
// power of ten's, for powers across their whole range.
TEST_F(AgainstTheX87, PowerOfTenProducts) {
  // Working out a large power takes a while: a few hundred of them, reused.
  std::uniform_int_distribution<int> k(-kMaxPowerOfTen, kMaxPowerOfTen);
  std::vector<ExtendedPower> powers;
  for (int i = -40; i <= 40; ++i) powers.push_back(PowerOfTen(i));
  for (int i = 0; i < 300; ++i) powers.push_back(PowerOfTen(k(random_)));
  std::uniform_int_distribution<std::size_t> pick(0, powers.size() - 1);
  for (int i = 0; i < kPerFamily; ++i) {
    const ExtendedPower& p = powers[pick(random_)];
    Check("power of ten", Extended::FromParts(false, ExtremeSignificand(), -63),
          Extended::FromParts(false, p.significand, -63), '*');
  }
}

}  // namespace
}  // namespace tempo
